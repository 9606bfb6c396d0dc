#pragma once
// The exceptions of the NKS file and chunk code. Each subclass only names the kind of failure.
#include <exception>
#include <string>
#include <utility>

class ZQ_Exception : public std::exception
{
  public:
    explicit ZQ_Exception(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

  private:
    std::string message;
};

// A malformed NKS file.
class FormatException : public ZQ_Exception
{
    using ZQ_Exception::ZQ_Exception;
};

// A missing RIFF file object.
class NullPointerException : public ZQ_Exception
{
    using ZQ_Exception::ZQ_Exception;
};

// A property of the wrong kind, or an unknown or null key definition.
class ValueTypeException : public ZQ_Exception
{
    using ZQ_Exception::ZQ_Exception;
};

// A required property or content is missing.
class ValueNotSetException : public ZQ_Exception
{
    using ZQ_Exception::ZQ_Exception;
};

// A bank index or controller slot out of range.
class IndexOutOfBoundsException : public ZQ_Exception
{
    using ZQ_Exception::ZQ_Exception;
};

// Controller assignments that NKS hosts reject.
class NotStandardConformException : public ZQ_Exception
{
    using ZQ_Exception::ZQ_Exception;
};
