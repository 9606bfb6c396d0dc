#pragma once
// One exception class per primary SQLite result code. The text is SQLite's text for the code, not the
// connection's detailed message; callers catch sqlite_exception or std::runtime_error.
#include <stdexcept>

namespace ZQ_Sqlite
{
class sqlite_exception : public std::runtime_error
{
  public:
    // The text of SQLite's result code.
    explicit sqlite_exception(int code);
};

// The primary result codes 1 to 26 in code order: the class name and the SQLITE_ constant it stands for.
#define ZQ_SQLITE_PRIMARY_RESULT_CODES(X)                                                                    \
    X(error, ERROR)                                                                                          \
    X(internal, INTERNAL)                                                                                    \
    X(perm, PERM)                                                                                            \
    X(abort, ABORT)                                                                                          \
    X(busy, BUSY)                                                                                            \
    X(locked, LOCKED)                                                                                        \
    X(nomem, NOMEM)                                                                                          \
    X(readonly, READONLY)                                                                                    \
    X(interrupt, INTERRUPT)                                                                                  \
    X(ioerr, IOERR)                                                                                          \
    X(corrupt, CORRUPT)                                                                                      \
    X(notfound, NOTFOUND)                                                                                    \
    X(full, FULL)                                                                                            \
    X(cantopen, CANTOPEN)                                                                                    \
    X(protocol, PROTOCOL)                                                                                    \
    X(empty, EMPTY)                                                                                          \
    X(schema, SCHEMA)                                                                                        \
    X(toobig, TOOBIG)                                                                                        \
    X(constraint, CONSTRAINT)                                                                                \
    X(mismatch, MISMATCH)                                                                                    \
    X(misuse, MISUSE)                                                                                        \
    X(nolfs, NOLFS)                                                                                          \
    X(auth, AUTH)                                                                                            \
    X(format, FORMAT)                                                                                        \
    X(range, RANGE)                                                                                          \
    X(notadb, NOTADB)

namespace exceptions
{
#define ZQ_SQLITE_EXCEPTION_CLASS(name, constant)                                                            \
    class name : public sqlite_exception                                                                     \
    {                                                                                                        \
      public:                                                                                                \
        using sqlite_exception::sqlite_exception;                                                            \
    };
ZQ_SQLITE_PRIMARY_RESULT_CODES(ZQ_SQLITE_EXCEPTION_CLASS)
#undef ZQ_SQLITE_EXCEPTION_CLASS
} // namespace exceptions

// Throws the class of a primary code; every other code (0, 27, 28, 100, 101, any extended code) throws
// sqlite_exception itself.
[[noreturn]] void throwForResultCode(int code);

// Whether the error says the disk is full: SQLite's SQLITE_FULL, or a file error of no space or quota.
bool isDiskFull(const std::exception& error);
} // namespace ZQ_Sqlite
