/* What every floor shares: the system calls the console runtime makes around
   a program's own statements, and nothing else. A floor is the cheapest C
   program, linked the way its program is, that makes exactly the system
   calls its program makes. */
#ifndef FLOOR_H
#define FLOOR_H

#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

/* One write system call of a text literal. */
#define SAY(text) ((void)!write(1, text, sizeof text - 1))

static void onTrap(int number, siginfo_t* info, void* context) {
  (void)number;
  (void)info;
  (void)context;
  _exit(205);
}

/* The runtime's start: the arithmetic trap handler, broken pipes and the
   file-size limit ignored. */
static inline void startLikeTheRuntime(void) {
  struct sigaction trap = {0};
  trap.sa_sigaction = onTrap;
  trap.sa_flags = SA_SIGINFO;
  sigaction(SIGFPE, &trap, 0);
  struct sigaction ignore = {0};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, 0);
  sigaction(SIGXFSZ, &ignore, 0);
}

/* The start of a program that keeps the C library dynamic (the phone book
   programs): the C++ runtime linked into it allocates its emergency
   exception pool from the heap, and one allocation makes the same two brk
   calls. */
void* volatile cxxRuntimePool; /* volatile: the allocation stays */

static inline void allocateLikeTheCxxRuntime(void) { cxxRuntimePool = malloc(1); }

/* compareNames' first call: the user's collation, from the environment. */
static inline void loadTheUsersCollation(void) { setlocale(LC_COLLATE, ""); }

/* One fetch: one read of up to 256 bytes. */
static inline void fetch(void) {
  char buffer[256];
  (void)!read(0, buffer, sizeof buffer);
}

/* The runtime's end: both standard channels closed, exit code 0. */
static inline void endLikeTheRuntime(void) {
  close(0);
  close(1);
  _exit(0);
}

#endif
