#pragma once
// A text field drawn in the editor: UTF-8 text with a caret and a selection (both byte offsets on
// character boundaries), edited by keys and placed by the mouse. A one-line field holds no line end;
// a field of several lines takes LF (typed or pasted CR LF and lone CR become LF) and wraps its lines to
// its width.
#include "foundation/ZQ_Rect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ZQ_AGG_Context;
class ZQ_Font;

class ZQ_TextEntryField
{
  public:
    enum class Move
    {
        Left,
        Right,
        Home,
        End,
    };
    struct Look
    {
        ZQ_Font* font = nullptr;
        float fontSize = 15.0f;
        float red = 1.0f, green = 1.0f, blue = 1.0f; // the background; a dark one takes white ink
        bool focused = true;
    };

    ZQ_TextEntryField(bool severalLines, const ZQ_Rect& bounds);

    // The font size whose lines are at most the height tall.
    static float fontSizeForLineHeight(float height);

    // The most bytes a field holds unless told otherwise: the shared text buffer's, less its terminator.
    static constexpr size_t defaultMaxBytes = 1023;

    // Cut to the field's most bytes, as insert cuts.
    void setText(std::string_view text);
    // What the field's target can hold (its terminator not counted); the text is not cut until it changes.
    void setMaxBytes(size_t bytes) { maxBytes = bytes; }
    size_t getMaxBytes() const { return maxBytes; }
    const std::string& getText() const { return text; }
    bool isSeveralLines() const { return severalLines; }
    const ZQ_Rect& getBounds() const { return bounds; }
    void setBounds(const ZQ_Rect& rectangle) { bounds = rectangle; }

    size_t getCaret() const { return caret; }
    bool hasSelection() const { return caret != anchor; }
    std::string getSelectedText() const;
    void selectAll();
    // The caret one character or to the line's start or end; with extend the selection grows from its
    // anchor, without it a selection collapses to the side moved to.
    void move(Move where, bool extend);
    // Replaces the selection with as much of the typed text as the most bytes leave room for, cut at a
    // character boundary.
    void insert(std::string_view typed);
    // Backspace (backwards) and Delete: the selection, else one character.
    void erase(bool backwards);

    // The caret to the character edge nearest the point (GUI units), measured with the look's font.
    void placeCaret(ZQ_AGG_Context& context, const Look& look, ZQ_Point point, bool extend);
    // Background, selection, text and caret; an empty field shows a grey "...".
    void draw(ZQ_AGG_Context& context, const Look& look);

  private:
    struct Span
    {
        size_t begin, end;
    };
    Span selection() const;
    Span lineAt(size_t offset) const;
    // The lines as drawn: a field of several lines wraps each of its lines at blanks to the field's
    // width (a word wider than the field at a character); a wrapped line runs on where the next starts.
    std::vector<Span> drawnLines(ZQ_AGG_Context& context) const;
    void wrapLine(ZQ_AGG_Context& context, Span line, std::vector<Span>& lines) const;
    // The drawn line the offset is on: at a wrap the next one's start.
    static size_t drawnLineOf(const std::vector<Span>& lines, size_t offset);
    float lineHeight(const Look& look) const;
    // Where line n's text starts (GUI units), scrolled so the caret stays in view.
    ZQ_Point lineOrigin(const Look& look, size_t line) const;
    void keepCaretVisible(ZQ_AGG_Context& context, const Look& look, const std::vector<Span>& lines);
    static size_t nextBoundary(const std::string& text, size_t offset);
    static size_t previousBoundary(const std::string& text, size_t offset);
    // As much of the text as fits in room bytes, its line ends made the field's.
    std::string fitting(std::string_view typed, size_t room) const;

    bool severalLines;
    ZQ_Rect bounds;
    std::string text;
    size_t caret = 0;
    size_t anchor = 0;
    size_t maxBytes = defaultMaxBytes;
    float scrollX = 0.0f;
    float scrollY = 0.0f;
};

// Line ends made LF: CR LF and a lone CR become LF; a one-line text ends at its first line end.
std::string normaliseLineEnds(std::string_view text, bool severalLines);
