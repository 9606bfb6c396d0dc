#pragma once
// Memory whose 32-bit words one thread writes while another reads them, without a lock, by design: the
// parameter values that setters on any thread write into the module parameter blocks while the audio
// thread renders from them, and the meters the audio thread writes for the editor to poll. A word is
// never torn, and a reader takes whichever of the old and the new value it meets. Under
// ThreadSanitizer the region is declared as such, so that the sanitizer reports every other race;
// elsewhere the declaration does nothing.
#include <cstddef>

namespace ZQ_STD
{
void declareSharedWords(const void* address, std::size_t bytes, const char* what);
} // namespace ZQ_STD
