// Support routines shared by kurvo, glyfop and unclasp: opening files with a
// default extension, checked allocation, and console reports whose "!" form
// ends the program.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The name that open_file opens: `name` with `default_extension` appended
// when the part after the last "/" has no ".".
std::string with_default_extension(const char* name, const char* default_extension);

// `name` with the extension of its last component (from its last "." after
// the last "/") replaced by `extension`, or with `extension` appended when it
// has none; an empty `extension` gives the name without its extension.
std::string replace_extension(const std::string& name, const char* extension);

// Opens `name` (extended as above) with the stdio `mode`; on failure writes
// "Cannot open %s for %s\n" and ends the program with status 1.
FILE* open_file(const char* name, const char* default_extension, const char* mode);

// malloc that ends the program with "! out of memory" instead of failing.
void* alloc_or_fail(std::size_t size);

// Writes "\n%s\n" to standard error, then the line context when a program has
// installed one; a text beginning with "!" ends the program with status 1.
void report(const char* text);

// kurvo shows the last input line and a marker under each report; it installs
// a routine that writes them. glyfop and unclasp install none.
using ReportContext = void (*)(FILE* console);
void set_report_context(ReportContext context);

// Every stop of the programs goes through end_program. The hook is std::exit
// unless a harness (a fuzz target, a test) replaces it; a replacement must
// not return (it may throw).
using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);
[[noreturn]] void end_program(int status);

// Makes operator new report "! out of memory" (and so end the program)
// instead of throwing; each program's main calls it first.
void report_out_of_memory_from_new();

// True when the two names denote the same file: equal names, or both exist
// and are the same file (device and inode). Used to refuse to open an input
// for writing.
bool same_file(const std::string& a, const std::string& b);

// Stops with "! The output <output> would overwrite the input <input>" when
// the two denote the same file; to be called before the output is opened.
// An `input` of "/dev/stdin" is named "(standard input)".
void refuse_to_overwrite(const std::string& input, const std::string& output);
