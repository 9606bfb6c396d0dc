#pragma once
// The editor's text input: the platform's field edits a target's buffer in place; inputs nest, each
// start counting and each end taking one off. It keeps the platform's text-input helper too.
#include <cstdint>
#include <memory>
#include <string>

class ZQ_ViewControl;

// A text-input helper the view manager owns for the platform's text field.
class ZQ_TextInputDelegate
{
  public:
    virtual ~ZQ_TextInputDelegate() = default;
};

class ZQ_TextInputState
{
  public:
    // length bytes, terminator included; the text starts as the buffer's.
    void start(ZQ_ViewControl* target, int32_t length, char* buffer, void* userData);
    // The target hears the end; null when there is none.
    ZQ_ViewControl* takeTarget();
    // The buffer, text and value are forgotten and one nesting level ends.
    void end();
    // A control that goes is no longer the target.
    void forget(const ZQ_ViewControl* control);

    bool isActive() const { return active; }
    void setActive(bool on) { active = on; }
    int32_t getMode() const { return mode; }
    void setMode(int32_t value) { mode = value; }
    int32_t getNesting() const { return nesting; }
    ZQ_ViewControl* getTarget() const { return target; }
    const std::string& getText() const { return text; }
    char* getBuffer() const { return buffer; }
    int32_t getLength() const { return length; }
    void* getUserData() const { return userData; }

    // Takes the delegate; the one already kept stays, another replaces (and deletes) it.
    void setDelegate(std::unique_ptr<ZQ_TextInputDelegate>& holder);
    void clearDelegate() { delegate.reset(); }
    ZQ_TextInputDelegate* getDelegate() const { return delegate.get(); }

  private:
    bool active = false;
    int32_t mode = 0;
    ZQ_ViewControl* target = nullptr;
    int32_t length = 0;
    std::string text;
    char* buffer = nullptr;
    void* userData = nullptr;
    int32_t nesting = 0;
    std::unique_ptr<ZQ_TextInputDelegate> delegate;
};
