// The WASI calls a console program's module makes, over a console the host
// provides: reading standard input, writing standard output, and the
// process's end. The page runs the programs on it (in a Worker whose reads
// wait for the terminal); under node it is tested against the tables
// (web/run_on_console_wasi.mjs). A module of this project imports exactly
// fd_read, fd_write, fd_filestat_get, fd_seek, fd_close and proc_exit.

// WASI's error numbers, by the names systems give them.
const errno = { E2BIG: 1, EACCES: 2, EADDRINUSE: 3, EADDRNOTAVAIL: 4, EAFNOSUPPORT: 5, EAGAIN: 6, EALREADY: 7, EBADF: 8, EBADMSG: 9, EBUSY: 10, ECANCELED: 11, ECHILD: 12, ECONNABORTED: 13, ECONNREFUSED: 14, ECONNRESET: 15, EDEADLK: 16, EDESTADDRREQ: 17, EDOM: 18, EDQUOT: 19, EEXIST: 20, EFAULT: 21, EFBIG: 22, EHOSTUNREACH: 23, EIDRM: 24, EILSEQ: 25, EINPROGRESS: 26, EINTR: 27, EINVAL: 28, EIO: 29, EISCONN: 30, EISDIR: 31, ELOOP: 32, EMFILE: 33, EMLINK: 34, EMSGSIZE: 35, EMULTIHOP: 36, ENAMETOOLONG: 37, ENETDOWN: 38, ENETRESET: 39, ENETUNREACH: 40, ENFILE: 41, ENOBUFS: 42, ENODEV: 43, ENOENT: 44, ENOEXEC: 45, ENOLCK: 46, ENOLINK: 47, ENOMEM: 48, ENOMSG: 49, ENOPROTOOPT: 50, ENOSPC: 51, ENOSYS: 52, ENOTCONN: 53, ENOTDIR: 54, ENOTEMPTY: 55, ENOTRECOVERABLE: 56, ENOTSOCK: 57, ENOTSUP: 58, ENOTTY: 59, ENXIO: 60, EOVERFLOW: 61, EOWNERDEAD: 62, EPERM: 63, EPIPE: 64, EPROTO: 65, EPROTONOSUPPORT: 66, EPROTOTYPE: 67, ERANGE: 68, EROFS: 69, ESPIPE: 70, ESRCH: 71, ESTALE: 72, ETIMEDOUT: 73, ETXTBSY: 74, EXDEV: 75, ENOTCAPABLE: 76 };

const filetype = { unknown: 0, characterDevice: 2, directory: 3, regularFile: 4 };

// Thrown by proc_exit: the program's end, with its exit code.
export class ProgramExit extends Error {
  constructor(code) {
    super(`the program ended with exit code ${code}`);
    this.code = code;
  }
}

// A console for a module whose memory is `memory`:
//   read(bytes)  fills `bytes` from standard input, waiting for input: how
//                many bytes came (0 at its end); throws an error with a
//                system's code (EISDIR, ...) when the read fails
//   write(bytes) writes all of `bytes` to standard output, or throws
//   kind(fd)     "characterDevice", "directory", ... for descriptor 0 or 1;
//                throws an error with a code when there is no such handle
export function consoleWasi(memory, { read, write, kind }) {
  const bytes = (at, length) => new Uint8Array(memory.buffer, at, length);
  const view = () => new DataView(memory.buffer);
  const failure = (error) => errno[error?.code] ?? errno.EIO;
  const vectors = (at, count) => {
    const parts = [];
    for (let i = 0; i < count; ++i) parts.push([view().getUint32(at + 8 * i, true), view().getUint32(at + 8 * i + 4, true)]);
    return parts;
  };
  return {
    fd_read(fd, iovs, count, done) {
      if (fd !== 0) return errno.EBADF;
      let total = 0;
      try {
        for (const [at, length] of vectors(iovs, count)) {
          const got = read(bytes(at, length));
          total += got;
          if (got < length) break;
        }
      } catch (error) {
        return failure(error);
      }
      view().setUint32(done, total, true);
      return 0;
    },
    fd_write(fd, iovs, count, done) {
      if (fd !== 1 && fd !== 2) return errno.EBADF;
      let total = 0;
      try {
        for (const [at, length] of vectors(iovs, count)) {
          if (fd === 1) write(bytes(at, length).slice());
          total += length;
        }
      } catch (error) {
        return failure(error);
      }
      view().setUint32(done, total, true);
      return 0;
    },
    fd_filestat_get(fd, stat) {
      let type;
      try {
        type = filetype[kind(fd)] ?? filetype.unknown;
      } catch (error) {
        return failure(error);
      }
      bytes(stat, 64).fill(0);
      view().setUint8(stat + 16, type);
      return 0;
    },
    fd_seek() {
      return errno.ESPIPE;  // a console is no file
    },
    fd_close() {
      return 0;
    },
    proc_exit(code) {
      throw new ProgramExit(code);
    },
  };
}

// Runs an instantiated module to its end: its exit code.
export function runToEnd(instance) {
  try {
    instance.exports._start();
    return 0;
  } catch (error) {
    if (error instanceof ProgramExit) return error.code;
    throw error;
  }
}
