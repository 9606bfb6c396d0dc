#pragma once
// The GUI editor's selection: the selected controls that lie inside no other selected one, linked in
// tree order through their next-selected pointers.
#include <cstdint>

class ZQ_Object;
class ZQ_ViewControl;

class ZQ_SelectionChain
{
  public:
    // Walks start, its subtree and its following siblings: with clear every selection flag goes, the
    // clicked control is selected, controls below a selected one are marked inside it. Answers the
    // chain's head.
    static ZQ_ViewControl* collect(ZQ_ViewControl* start, ZQ_ViewControl* clicked, bool clear);
    // target hears the message once from every control of the chain from first on.
    static void send(ZQ_ViewControl* first, ZQ_Object* target, int32_t type, int32_t argument, void* data);
    // Takes the control out of the chain that starts at head.
    static void remove(ZQ_ViewControl*& head, const ZQ_ViewControl* control);

  private:
    ZQ_SelectionChain() = default;
    void walk(ZQ_ViewControl* start, ZQ_ViewControl* clicked, bool parentSelected, bool clear);
    void append(ZQ_ViewControl* control);

    ZQ_ViewControl* head = nullptr;
    ZQ_ViewControl* last = nullptr;
};
