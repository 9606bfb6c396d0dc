#pragma once
// The preset views' short texts (labels, the shared rename buffer) keep a byte limit without cutting
// a UTF-8 character in two.
#include <string>

// The longest start of the text of at most maxBytes bytes that ends between characters.
std::string cutAtCharacter(const std::string& text, size_t maxBytes);
