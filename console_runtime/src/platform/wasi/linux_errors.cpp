// The system's error numbers as Linux numbers them, with Linux's words for
// them: a failed read is reported as on Linux, whatever host runs the module.
#include "platform/wasi/linux_errors.hpp"

#include <cerrno>

namespace console_runtime {

namespace {

// Translates the host's errno values into Linux error numbers and texts by scanning one constant
// table from either side. A failed read first goes through linuxErrorOf, and the platform's fetch
// keeps only the 16-bit number; linuxMessageOf later turns that number back into words. A read of
// a folder, for example, arrives as EISDIR, is stored as 21 and is reported as "Is a directory".
// Both lookups fall back to the same input/output error, so neither has a failure result of its
// own.
struct Entry {
  // Filled from the cerrno macros, so it follows the numbering of the C library the module is
  // built with.
  int wasi;
  std::uint16_t number;
  std::string_view message;
};

// Rows follow the macro names, not the numbers, so both lookups scan from the top. Each Linux
// number must stay unique, as the first row that matches supplies the words.
constexpr Entry entries[] = {
    {E2BIG, 7, "Argument list too long"},
    {EACCES, 13, "Permission denied"},
    {EADDRINUSE, 98, "Address already in use"},
    {EADDRNOTAVAIL, 99, "Cannot assign requested address"},
    {EAFNOSUPPORT, 97, "Address family not supported by protocol"},
    {EAGAIN, 11, "Resource temporarily unavailable"},
    {EALREADY, 114, "Operation already in progress"},
    {EBADF, 9, "Bad file descriptor"},
    {EBADMSG, 74, "Bad message"},
    {EBUSY, 16, "Device or resource busy"},
    {ECANCELED, 125, "Operation canceled"},
    {ECHILD, 10, "No child processes"},
    {ECONNABORTED, 103, "Software caused connection abort"},
    {ECONNREFUSED, 111, "Connection refused"},
    {ECONNRESET, 104, "Connection reset by peer"},
    {EDEADLK, 35, "Resource deadlock avoided"},
    {EDESTADDRREQ, 89, "Destination address required"},
    {EDOM, 33, "Numerical argument out of domain"},
    {EDQUOT, 122, "Disk quota exceeded"},
    {EEXIST, 17, "File exists"},
    {EFAULT, 14, "Bad address"},
    {EFBIG, 27, "File too large"},
    {EHOSTUNREACH, 113, "No route to host"},
    {EIDRM, 43, "Identifier removed"},
    {EILSEQ, 84, "Invalid or incomplete multibyte or wide character"},
    {EINPROGRESS, 115, "Operation now in progress"},
    {EINTR, 4, "Interrupted system call"},
    {EINVAL, 22, "Invalid argument"},
    {EIO, 5, "Input/output error"},
    {EISCONN, 106, "Transport endpoint is already connected"},
    {EISDIR, 21, "Is a directory"},
    {ELOOP, 40, "Too many levels of symbolic links"},
    {EMFILE, 24, "Too many open files"},
    {EMLINK, 31, "Too many links"},
    {EMSGSIZE, 90, "Message too long"},
    {EMULTIHOP, 72, "Multihop attempted"},
    {ENAMETOOLONG, 36, "File name too long"},
    {ENETDOWN, 100, "Network is down"},
    {ENETRESET, 102, "Network dropped connection on reset"},
    {ENETUNREACH, 101, "Network is unreachable"},
    {ENFILE, 23, "Too many open files in system"},
    {ENOBUFS, 105, "No buffer space available"},
    {ENODEV, 19, "No such device"},
    {ENOENT, 2, "No such file or directory"},
    {ENOEXEC, 8, "Exec format error"},
    {ENOLCK, 37, "No locks available"},
    {ENOLINK, 67, "Link has been severed"},
    {ENOMEM, 12, "Cannot allocate memory"},
    {ENOMSG, 42, "No message of desired type"},
    {ENOPROTOOPT, 92, "Protocol not available"},
    {ENOSPC, 28, "No space left on device"},
    {ENOSYS, 38, "Function not implemented"},
    {ENOTCONN, 107, "Transport endpoint is not connected"},
    {ENOTDIR, 20, "Not a directory"},
    {ENOTEMPTY, 39, "Directory not empty"},
    {ENOTRECOVERABLE, 131, "State not recoverable"},
    {ENOTSOCK, 88, "Socket operation on non-socket"},
    {ENOTSUP, 95, "Operation not supported"},
    {ENOTTY, 25, "Inappropriate ioctl for device"},
    {ENXIO, 6, "No such device or address"},
    {EOVERFLOW, 75, "Value too large for defined data type"},
    {EOWNERDEAD, 130, "Owner died"},
    {EPERM, 1, "Operation not permitted"},
    {EPIPE, 32, "Broken pipe"},
    {EPROTO, 71, "Protocol error"},
    {EPROTONOSUPPORT, 93, "Protocol not supported"},
    {EPROTOTYPE, 91, "Protocol wrong type for socket"},
    {ERANGE, 34, "Numerical result out of range"},
    {EROFS, 30, "Read-only file system"},
    {ESPIPE, 29, "Illegal seek"},
    {ESRCH, 3, "No such process"},
    {ESTALE, 116, "Stale file handle"},
    {ETIMEDOUT, 110, "Connection timed out"},
    {ETXTBSY, 26, "Text file busy"},
    {EXDEV, 18, "Invalid cross-device link"},
};

// Matches the EIO row, so a number 5 handed out as the fallback finds the same words when looked
// up again.
constexpr LinuxError unnamed{5, "Input/output error"};  // EIO: what Linux says of a failure it cannot name

}  // namespace

// For use after a failure only: 0 has no row, so it too would come back as error 5.
LinuxError linuxErrorOf(int number) {
  for (const Entry& entry : entries) {
    // The view points at a string literal, so callers may keep it without owning anything.
    if (entry.wasi == number) return {entry.number, entry.message};
  }
  return unnamed;
}

// Takes a Linux number, never a raw errno: WASI's 2 is EACCES, but 2 here gives "No such file or
// directory".
std::string_view linuxMessageOf(std::uint16_t number) {
  for (const Entry& entry : entries) {
    if (entry.number == number) return entry.message;
  }
  // A number without a row, such as 200, still gets words, so the result is never empty.
  return unnamed.message;
}

}  // namespace console_runtime
