/*
 * Keeps a text of fixed capacity zero-terminated: assign cuts what is too long, append refuses it.
 */
#include "gui/modulation/WireText.h"

#include <cstring>

void WireText::allocate(int32_t size)
{
    buffer.assign(size > 0 ? size_t(size) : 0u, '\0');
    used = 0;
}

void WireText::assign(const char* text)
{
    if (!exists()) return;
    used = text ? strnlen(text, buffer.size() - 1) : 0;
    if (used) std::memmove(buffer.data(), text, used);
    buffer[used] = '\0';
}

bool WireText::append(const std::string& text)
{
    // With 8 bytes and 5 used, 2 more fit; a third would take the terminator's place.
    if (!exists() || used + text.size() >= buffer.size()) return false;
    std::memcpy(buffer.data() + used, text.data(), text.size());
    used += text.size();
    buffer[used] = '\0';
    return true;
}
