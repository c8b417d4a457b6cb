// The replacement of a file by rename.
#include "image/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The temporary file of the replacement in progress, for a signal handler:
// a handler may only read plain static memory and lock-free atomics.
static_assert(std::atomic<bool>::is_always_lock_free, "the flags are read in signal handlers");
/** Whether a replacement holds p_s_pending (one at a time). */
std::atomic<bool> b_pending_claimed(false);
/** Whether p_s_pending holds a complete path (cleared before the path changes). */
std::atomic<bool> b_pending_set(false);
char p_s_pending[PATH_MAX];

/** Attempts at a free temporary name before giving up (each name is tried once). */
const int n_max_attempt_num = 100;

/**
 * Refuses a name whose regular file may not be written (as fopen would), a
 * directory, and a device or socket (replacing a device node would remove
 * it, and writing to it makes no file); a symlink or FIFO is replaced.
 */
bool b_MayReplace(const char *p_s_name)
{
	struct stat t_stat;
	if(lstat(p_s_name, &t_stat) != 0)
		return errno == ENOENT; // nothing there yet
	if(S_ISDIR(t_stat.st_mode)) {
		errno = EISDIR;
		return false;
	}
	if(S_ISCHR(t_stat.st_mode) || S_ISBLK(t_stat.st_mode) || S_ISSOCK(t_stat.st_mode)) {
		errno = EEXIST;
		return false;
	}
	return !S_ISREG(t_stat.st_mode) || access(p_s_name, W_OK) == 0;
}

/** The length of the directory part of p_s_name, including its last slash. */
size_t n_DirectoryLength(const char *p_s_name)
{
	const char *p_s_slash = std::strrchr(p_s_name, '/');
	return (p_s_slash)? size_t(p_s_slash - p_s_name) + 1 : 0;
}

} // namespace

CFileReplacement::CFileReplacement(const char *p_s_filename)
	:p_s_name(p_s_filename)
{
	p_s_temp[0] = 0;
	if(!b_MayReplace(p_s_name))
		return;
	b_registered = !b_pending_claimed.exchange(true);
	const int n_dir_length = int(n_DirectoryLength(p_s_name));
	for(int n_attempt = 0; n_attempt < n_max_attempt_num; ++ n_attempt) {
		// in the same directory, so that the rename stays on one file system;
		// a short name of its own, so that a long final name cannot make it too long
		const int n_length = std::snprintf(p_s_temp, sizeof(p_s_temp), "%.*s.kestrava-%ld-%d.tmp",
			n_dir_length, p_s_name, long(getpid()), n_attempt);
		if(n_length < 0 || size_t(n_length) >= sizeof(p_s_temp)) {
			p_s_temp[0] = 0;
			Forget();
			errno = ENAMETOOLONG;
			return;
		}
		if(b_registered) {
			// before the open, so that no moment has the file without its
			// path at hand (removing a leftover of this name is no loss)
			b_pending_set = false;
			std::memcpy(p_s_pending, p_s_temp, size_t(n_length) + 1);
			b_pending_set = true;
		}
		n_fd = open(p_s_temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
		if(n_fd >= 0)
			return;
		// EEXIST is a leftover of another run with this process id: try the
		// next name; any other failure will not go away with another name
		if(errno != EEXIST)
			break;
	}
	p_s_temp[0] = 0;
	const int n_errno = errno;
	Forget();
	errno = n_errno;
}

CFileReplacement::~CFileReplacement()
{
	if(!b_committed)
		Discard();
}

bool CFileReplacement::b_Write(const void *p_data, size_t n_size)
{
	const char *p_bytes = static_cast<const char*>(p_data);
	while(n_size) {
		const ssize_t n_written = write(n_fd, p_bytes, n_size);
		if(n_written < 0) {
			if(errno == EINTR)
				continue;
			return false;
		}
		if(n_written == 0) { // not expected of a regular file; do not loop for ever
			errno = EIO;
			return false;
		}
		p_bytes += n_written;
		n_size -= size_t(n_written);
	}
	return true;
}

bool CFileReplacement::b_Commit()
{
	if(n_fd < 0)
		return false;
	// a delayed write error (network or full file systems) shows at close
	const int n_closed = close(n_fd);
	n_fd = -1;
	if(n_closed != 0 || rename(p_s_temp, p_s_name) != 0)
		return false; // the destructor removes the temporary file
	b_committed = true;
	Forget();
	return true;
}

void CFileReplacement::Discard()
{
	const int n_errno = errno; // the caller reports the failure, not the clean-up
	if(n_fd >= 0)
		close(n_fd);
	n_fd = -1;
	if(p_s_temp[0])
		unlink(p_s_temp);
	Forget();
	errno = n_errno;
}

void CFileReplacement::Forget()
{
	if(!b_registered)
		return;
	b_pending_set = false;
	b_pending_claimed = false;
	b_registered = false;
}

void FileReplacement_RemoveTemporary()
{
	if(!b_pending_set)
		return;
	const int n_errno = errno; // the interrupted code may be about to read it
	unlink(p_s_pending);
	errno = n_errno;
}
