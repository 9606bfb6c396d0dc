#pragma once
// A number as the text scripts write it: the positional scanner's "%f" (an optional "-", digits, "."
// or "," and the fraction) with what the C library's "%f" also takes: a "+", an exponent ("-1e9",
// "2.5E-3") and the words "nan", "inf" and "infinity" in any case. The reader of a value decides what a
// number that is not finite means for it; this only says what the text holds.
namespace ZQ_STD
{
struct ScriptNumber
{
    // 0 when nothing was read; a NaN or an infinity as the text spells it, or for a number beyond a double.
    double value = 0.0;
    // Whether the text starts with a number at all (after blanks and tabs).
    bool read = false;
};

// Leading blanks and tabs are skipped and whatever follows the number is left alone, as the scanner
// does. Without decimalComma a "," ends the number, as in the C library's "C" locale.
ScriptNumber scanScriptNumber(const char* text, bool decimalComma = true);
} // namespace ZQ_STD
