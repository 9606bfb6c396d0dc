#pragma once
// Walks a script text one tokenized line at a time and says where each line stands in the file: its
// line number (counting line feeds, carriage returns and CR LF pairs once each, as an editor does) and
// its source text, so that a reader can name the place of a line it cannot use and keep it verbatim.
#include "gui/core/ZQ_ScriptTokenizer.h"

#include <cstdint>
#include <string_view>

class ZQ_ScriptLineReader
{
  public:
    ZQ_ScriptLineReader(const char* text, int32_t length) : text(text), length(length) {}

    // Tokenizes the next line; false at the end of the text.
    bool next();

    ZQ_ScriptTokenizer& tokens() { return tokenizer; }
    // The line the tokens ended on, from 1.
    int32_t lineNumber() const { return number; }
    // The source of the tokens without the line end and the leading blanks; comments stay in.
    std::string_view source() const { return {text + start, size_t(end - start)}; }

  private:
    int32_t breaksBetween(int32_t from, int32_t to) const;

    const char* text;
    int32_t length;
    int32_t pos = 0;
    int32_t start = 0;
    int32_t end = 0;
    int32_t breaksBefore = 0;
    int32_t number = 0;
    ZQ_ScriptTokenizer tokenizer;
};
