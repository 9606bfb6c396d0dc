#pragma once
// What a writer that takes a FILE* writes, as one string.
#include <cstdio>
#include <cstdlib>
#include <string>

template <class Write> std::string writtenText(Write&& write)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    write(file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}
