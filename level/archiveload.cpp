// SPDX-License-Identifier: MIT
// archiveload.cpp: the functions of libarchive that the packs use, loaded on the first call instead of
// at the program's start. A program that never opens a pack (the game on a folder of levels, as it
// mostly starts) then neither maps libarchive nor the libraries it brings (libxml2, nettle and the
// compressors), which cost the start-up about 0.8 MiB and their linking time. Where libarchive cannot be
// loaded, every call fails as libarchive reports a failure, and archive_error_string says why.
#include <archive.h>
#include <archive_entry.h>

#include <dlfcn.h>

namespace {

void *library()
{
    static void *const handle = ::dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

template <typename Function>
Function *load(const char *name)
{
    void *const handle = library();
    return handle ? reinterpret_cast<Function *>(::dlsym(handle, name)) : nullptr;
}

} // namespace

// Each call looks its function up once; a missing one gives the failure beside it.
#define BRUMLO_ARCHIVE_CALL(name, failure, ...)                                                               \
    static auto *const real = load<decltype(::name)>(#name);                                                 \
    return real ? real(__VA_ARGS__) : failure

extern "C" {

struct archive *archive_read_new(void) { BRUMLO_ARCHIVE_CALL(archive_read_new, nullptr); }
int archive_read_free(struct archive *a) { BRUMLO_ARCHIVE_CALL(archive_read_free, ARCHIVE_FATAL, a); }
int archive_read_support_format_zip(struct archive *a)
{
    BRUMLO_ARCHIVE_CALL(archive_read_support_format_zip, ARCHIVE_FATAL, a);
}
int archive_read_support_format_zip_seekable(struct archive *a)
{
    BRUMLO_ARCHIVE_CALL(archive_read_support_format_zip_seekable, ARCHIVE_FATAL, a);
}
int archive_read_open_fd(struct archive *a, int fd, size_t blockSize)
{
    BRUMLO_ARCHIVE_CALL(archive_read_open_fd, ARCHIVE_FATAL, a, fd, blockSize);
}
int archive_read_open_memory(struct archive *a, const void *bytes, size_t size)
{
    BRUMLO_ARCHIVE_CALL(archive_read_open_memory, ARCHIVE_FATAL, a, bytes, size);
}
int archive_read_next_header(struct archive *a, struct archive_entry **entry)
{
    BRUMLO_ARCHIVE_CALL(archive_read_next_header, ARCHIVE_FATAL, a, entry);
}
la_ssize_t archive_read_data(struct archive *a, void *buffer, size_t size)
{
    BRUMLO_ARCHIVE_CALL(archive_read_data, ARCHIVE_FATAL, a, buffer, size);
}
const char *archive_error_string(struct archive *a)
{
    BRUMLO_ARCHIVE_CALL(archive_error_string, "libarchive.so.13 cannot be loaded", a);
}

struct archive *archive_write_new(void) { BRUMLO_ARCHIVE_CALL(archive_write_new, nullptr); }
int archive_write_free(struct archive *a) { BRUMLO_ARCHIVE_CALL(archive_write_free, ARCHIVE_FATAL, a); }
int archive_write_set_format_zip(struct archive *a) { BRUMLO_ARCHIVE_CALL(archive_write_set_format_zip, ARCHIVE_FATAL, a); }
int archive_write_set_options(struct archive *a, const char *options)
{
    BRUMLO_ARCHIVE_CALL(archive_write_set_options, ARCHIVE_FATAL, a, options);
}
int archive_write_set_bytes_per_block(struct archive *a, int bytes)
{
    BRUMLO_ARCHIVE_CALL(archive_write_set_bytes_per_block, ARCHIVE_FATAL, a, bytes);
}
int archive_write_open(struct archive *a, void *client, archive_open_callback *opener, archive_write_callback *writer,
                       archive_close_callback *closer)
{
    BRUMLO_ARCHIVE_CALL(archive_write_open, ARCHIVE_FATAL, a, client, opener, writer, closer);
}
int archive_write_header(struct archive *a, struct archive_entry *entry)
{
    BRUMLO_ARCHIVE_CALL(archive_write_header, ARCHIVE_FATAL, a, entry);
}
la_ssize_t archive_write_data(struct archive *a, const void *bytes, size_t size)
{
    BRUMLO_ARCHIVE_CALL(archive_write_data, ARCHIVE_FATAL, a, bytes, size);
}
int archive_write_finish_entry(struct archive *a) { BRUMLO_ARCHIVE_CALL(archive_write_finish_entry, ARCHIVE_FATAL, a); }
int archive_write_close(struct archive *a) { BRUMLO_ARCHIVE_CALL(archive_write_close, ARCHIVE_FATAL, a); }

struct archive_entry *archive_entry_new(void) { BRUMLO_ARCHIVE_CALL(archive_entry_new, nullptr); }
void archive_entry_free(struct archive_entry *entry)
{
    if (auto *const real = load<decltype(::archive_entry_free)>("archive_entry_free"))
        real(entry);
}
const char *archive_entry_pathname(struct archive_entry *entry)
{
    BRUMLO_ARCHIVE_CALL(archive_entry_pathname, nullptr, entry);
}
const char *archive_entry_hardlink(struct archive_entry *entry)
{
    BRUMLO_ARCHIVE_CALL(archive_entry_hardlink, nullptr, entry);
}
const char *archive_entry_symlink(struct archive_entry *entry) { BRUMLO_ARCHIVE_CALL(archive_entry_symlink, nullptr, entry); }
__LA_MODE_T archive_entry_filetype(struct archive_entry *entry)
{
    BRUMLO_ARCHIVE_CALL(archive_entry_filetype, __LA_MODE_T(0), entry);
}
la_int64_t archive_entry_size(struct archive_entry *entry) { BRUMLO_ARCHIVE_CALL(archive_entry_size, 0, entry); }
int archive_entry_size_is_set(struct archive_entry *entry) { BRUMLO_ARCHIVE_CALL(archive_entry_size_is_set, 0, entry); }

} // extern "C"

// The setters give nothing back: without the library there is no entry to set.
#define BRUMLO_ARCHIVE_SET(name, ...)                                                                         \
    if (auto *const real = load<decltype(::name)>(#name))                                                    \
    real(__VA_ARGS__)

extern "C" {

void archive_entry_set_pathname(struct archive_entry *entry, const char *name)
{
    BRUMLO_ARCHIVE_SET(archive_entry_set_pathname, entry, name);
}
void archive_entry_set_pathname_utf8(struct archive_entry *entry, const char *name)
{
    BRUMLO_ARCHIVE_SET(archive_entry_set_pathname_utf8, entry, name);
}
void archive_entry_set_symlink(struct archive_entry *entry, const char *target)
{
    BRUMLO_ARCHIVE_SET(archive_entry_set_symlink, entry, target);
}
void archive_entry_set_filetype(struct archive_entry *entry, unsigned int type)
{
    BRUMLO_ARCHIVE_SET(archive_entry_set_filetype, entry, type);
}
void archive_entry_set_perm(struct archive_entry *entry, __LA_MODE_T mode)
{
    BRUMLO_ARCHIVE_SET(archive_entry_set_perm, entry, mode);
}
void archive_entry_set_size(struct archive_entry *entry, la_int64_t size)
{
    BRUMLO_ARCHIVE_SET(archive_entry_set_size, entry, size);
}
void archive_entry_set_mtime(struct archive_entry *entry, time_t seconds, long nanoseconds)
{
    BRUMLO_ARCHIVE_SET(archive_entry_set_mtime, entry, seconds, nanoseconds);
}

} // extern "C"
