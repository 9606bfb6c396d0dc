#pragma once
// Counts the calls of the global operator new in this test program, so that a test can show that
// a stretch of code allocates nothing at all, tracked memory or not.
long heapAllocations();
