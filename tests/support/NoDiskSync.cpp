// The preset databases of the tests live in throwaway folders that nothing reads after a crash, so their
// writes need not reach the disk before a test goes on. SQLite syncs on every commit, fully as the product
// asks, and Boost's copy_file syncs every copy: waiting for the disk was most of a database test's time.
// In a program that links this file fsync and fdatasync return at once, for the system's libraries too
// (hence visible to them); what was written is in the page cache, where every reader of the file, in this
// process or another, sees it.
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int fsync(int)
{
    return 0;
}

extern "C" __attribute__((visibility("default"))) int fdatasync(int)
{
    return 0;
}
