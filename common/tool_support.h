// File rules shared by the kit's programs: default extensions, opening files,
// and the refusal to write over an input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "checked_streams.h"

// The name that open_file opens: `name` with `default_extension` appended
// when the part after the last "/" has no ".".
std::string with_default_extension(const char* name, const char* default_extension);

// `name` with the extension of its last component (from its last "." after
// the last "/") replaced by `extension`, or with `extension` appended when it
// has none; an empty `extension` gives the name without its extension.
std::string replace_extension(const std::string& name, const char* extension);

// The folder part of a path: "." for a bare name, "/" for a name in the
// root folder.
std::string folder_of(const std::string& path);

// Opens `name` (extended as above) with the stdio `mode`; on failure stops
// the program with "Cannot open %s for %s\n" and status 1.
FILE* open_file(const char* name, const char* default_extension, const char* mode);

// Opens the output `name` (extended as above) with the stdio `mode` as an
// OutputStream: a file of the name appears, or changes, only when the
// output is closed after a complete run. Stops as open_file does, with
// "Cannot open %s for writing\n".
OutputFile open_output(const char* name, const char* default_extension, const char* mode);

// True when the two names denote the same file: equal names, or both exist
// and are the same file (device and inode). Used to refuse to open an input
// for writing.
bool same_file(const std::string& a, const std::string& b);

// Stops with the fatal "! The output <output> would overwrite the input <input>" when
// the two denote the same file; to be called before the output is opened.
// An `input` of "/dev/stdin" is named "(standard input)".
void refuse_to_overwrite(const std::string& input, const std::string& output);
