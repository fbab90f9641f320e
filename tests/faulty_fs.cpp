// A file system for the tests: it passes everything through to a backing
// directory, except for one named file (and any written under a temporary
// name to become it, ".NAME." and more in its folder), whose writes or
// closes fail as a full disk or a full quota on a network or FUSE mount
// report it; or it refuses every lock, as some network file systems do.
//
// Usage: faulty_fs BACKING MOUNTPOINT NAME FAULT
// FAULT is "write" (the file's writes fail with ENOSPC), "stuck" (they fail
// so, and it cannot be removed either: EBUSY), "close" (its closes fail with
// EDQUOT), "fsync" (flushing it to the disk fails with EIO, as a failing
// disk reports it), "rename" (a rename onto the file itself fails with EIO), "stat"
// (asking for its state fails with EIO), "list" (listing NAME, a folder,
// fails with EIO) or "lock" (every lock on every file
// fails with ENOLCK, whatever NAME is). It runs in the foreground until it is sent
// SIGTERM, then unmounts.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string backing;     // the directory that holds the files
std::string faulty_path; // "/NAME": the file that fails
std::string fault;

std::string real(const char *path) { return backing + path; }

bool faulty(const std::string &path) {
    const size_t slash = faulty_path.rfind('/') + 1;
    const std::string temporary = faulty_path.substr(0, slash) + "." + faulty_path.substr(slash) + ".";
    return path == faulty_path || path.rfind(temporary, 0) == 0;
}

// The FUSE convention: a call's own result (0, or a byte count), else the negated errno.
int result(int status) { return status < 0 ? -errno : status; }

int get_attributes(const char *path, struct stat *st, fuse_file_info *) {
    if (path == faulty_path && fault == "stat")
        return -EIO;
    return result(lstat(real(path).c_str(), st));
}

int read_directory(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *,
                   fuse_readdir_flags) {
    if (path == faulty_path && fault == "list")
        return -EIO;
    DIR *dir = opendir(real(path).c_str());
    if (!dir)
        return -errno;
    while (const dirent *entry = readdir(dir))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
    closedir(dir);
    return 0;
}

int create(const char *path, mode_t mode, fuse_file_info *info) {
    const int fd = open(real(path).c_str(), info->flags, mode);
    info->fh = static_cast<uint64_t>(fd);
    return result(fd < 0 ? -1 : 0);
}

int open_file(const char *path, fuse_file_info *info) { return create(path, 0, info); }

int truncate_file(const char *path, off_t size, fuse_file_info *) {
    return result(truncate(real(path).c_str(), size));
}

int read_file(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *info) {
    return result(static_cast<int>(pread(static_cast<int>(info->fh), buffer, size, offset)));
}

int write_file(const char *path, const char *buffer, size_t size, off_t offset, fuse_file_info *info) {
    if (faulty(path) && (fault == "write" || fault == "stuck"))
        return -ENOSPC;
    return result(static_cast<int>(pwrite(static_cast<int>(info->fh), buffer, size, offset)));
}

// Called on every close of a descriptor: where such file systems report a
// write that did not reach the server.
int flush(const char *path, fuse_file_info *) { return faulty(path) && fault == "close" ? -EDQUOT : 0; }

int sync_file(const char *path, int, fuse_file_info *info) {
    if (faulty(path) && fault == "fsync")
        return -EIO;
    return result(fsync(static_cast<int>(info->fh)));
}

int refuse_flock(const char *, fuse_file_info *, int) { return -ENOLCK; }
int refuse_record_lock(const char *, fuse_file_info *, int, struct flock *) { return -ENOLCK; }

int make_directory(const char *path, mode_t mode) { return result(mkdir(real(path).c_str(), mode)); }
int remove_file(const char *path) {
    if (faulty(path) && fault == "stuck")
        return -EBUSY;
    return result(unlink(real(path).c_str()));
}
int rename_file(const char *from, const char *to, unsigned int) {
    if (to == faulty_path && (fault == "rename" || fault == "rename-unlinked"))
        return -EIO;
    return result(rename(real(from).c_str(), real(to).c_str()));
}
// "rename-unlinked": a file system without hard links, as FAT is.
int link_file(const char *from, const char *to) {
    if (fault == "rename-unlinked")
        return -EPERM;
    return result(link(real(from).c_str(), real(to).c_str()));
}

int release(const char *, fuse_file_info *info) { return result(close(static_cast<int>(info->fh))); }

} // namespace

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(
            stderr,
            "usage: %s BACKING MOUNTPOINT NAME write|stuck|close|fsync|rename|rename-unlinked|stat|lock\n",
            argv[0]);
        return 2;
    }
    backing = argv[1];
    faulty_path = std::string("/") + argv[3];
    fault = argv[4];

    fuse_operations operations{};
    operations.getattr = get_attributes;
    operations.readdir = read_directory;
    operations.create = create;
    operations.open = open_file;
    operations.truncate = truncate_file;
    operations.read = read_file;
    operations.write = write_file;
    operations.flush = flush;
    operations.fsync = sync_file;
    operations.release = release;
    operations.mkdir = make_directory;
    operations.unlink = remove_file;
    operations.rename = rename_file;
    operations.link = link_file;
    // Without these the kernel keeps the locks itself, and never asks.
    if (fault == "lock") {
        operations.flock = refuse_flock;
        operations.lock = refuse_record_lock;
    }

    char *fuse_argv[] = {argv[0], const_cast<char *>("-f"), const_cast<char *>("-s"), argv[2]};
    return fuse_main(static_cast<int>(std::size(fuse_argv)), fuse_argv, &operations, nullptr);
}
