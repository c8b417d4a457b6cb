// Reading a run's files, see RunFiles.h.
#include "verify/RunFiles.h"

#include "run/RunLayout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

const size_t n_verify_read_cap = size_t(n_run_file_size) + 1;

namespace {

/**
 * Reads up to n_verify_read_cap bytes straight into the vector (no buffer on
 * the stack: the verifier runs with a small one); false with errno on a read
 * error.
 */
bool b_ReadBytes(int n_fd, std::vector<unsigned char> &r_v_bytes)
{
	r_v_bytes.resize(n_verify_read_cap);
	size_t n_done = 0;
	while(n_done < n_verify_read_cap) {
		const ssize_t n_read = read(n_fd, r_v_bytes.data() + n_done, n_verify_read_cap - n_done);
		if(n_read < 0 && errno == EINTR)
			continue;
		if(n_read < 0)
			return false;
		if(n_read == 0)
			break;
		n_done += size_t(n_read);
	}
	r_v_bytes.resize(n_done);
	return true;
}

void KeepModification(const struct stat &r_stat, TVerifyInput &r_input)
{
	r_input.b_has_modified = true;
	r_input.t_modified = r_stat.st_mtim;
	r_input.n_device = r_stat.st_dev;
	r_input.n_inode = r_stat.st_ino;
}

} // namespace

bool b_ReadRunFile(const std::string &s_path, TVerifyInput &r_input)
{
	r_input = TVerifyInput();
	// opening a FIFO for reading waits for a writer unless it is non-blocking
	const int n_fd = open(s_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if(n_fd < 0) {
		if(errno == ENOENT)
			return false; // a dangling symbolic link too: no file there
		r_input.b_read_ok = false;
		r_input.s_read_error = std::string("cannot be read: ") + std::strerror(errno);
		struct stat t_stat;
		if(stat(s_path.c_str(), &t_stat) == 0)
			KeepModification(t_stat, r_input); // an unreadable file may still be an old one
		return true;
	}
	struct stat t_stat;
	const bool b_stat = fstat(n_fd, &t_stat) == 0;
	if(b_stat)
		KeepModification(t_stat, r_input);
	if(!b_stat) {
		r_input.b_read_ok = false;
		r_input.s_read_error = std::string("cannot be read: ") + std::strerror(errno);
	} else if(!S_ISREG(t_stat.st_mode)) {
		r_input.b_read_ok = false;
		r_input.s_read_error = "not a regular file";
	} else if(!b_ReadBytes(n_fd, r_input.v_bytes)) {
		r_input.b_read_ok = false;
		r_input.s_read_error = std::string("cannot be read: ") + std::strerror(errno);
		r_input.v_bytes.clear();
	} else {
		// the size the file system gives, where more is there than was read
		if(r_input.v_bytes.size() == n_verify_read_cap && t_stat.st_size > off_t(n_verify_read_cap))
			r_input.n_unread_bytes = (unsigned long long)(t_stat.st_size) - n_verify_read_cap;
		r_input.b_has_time = b_LocalClockTime(t_stat.st_mtime, r_input.t_written);
	}
	close(n_fd);
	return true;
}

bool b_ReadRunDirectory(const std::string &s_dir, std::map<std::string, TVerifyInput> &r_files,
	std::string &r_s_error)
{
	// every name is looked up in the directory, which needs search permission;
	// looking up "." asks for exactly that, whatever the directory holds
	const int n_dir = open(s_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
	struct stat t_stat;
	const bool b_usable = n_dir >= 0 && fstatat(n_dir, ".", &t_stat, 0) == 0;
	const int n_error = errno;
	if(n_dir >= 0)
		close(n_dir);
	if(!b_usable) {
		r_s_error = "cannot read " + s_dir + ": " + std::strerror(n_error);
		return false;
	}
	r_files = t_ReadRunFiles(s_dir);
	return true;
}

std::map<std::string, TVerifyInput> t_ReadRunFiles(const std::string &s_dir)
{
	std::map<std::string, TVerifyInput> t_files;
	for(const char *p_s_file : p_s_run_file_list) {
		const std::string s_name = p_s_file;
		TVerifyInput t_input;
		if(b_ReadRunFile(s_dir + "/" + s_name, t_input))
			t_files[s_name] = std::move(t_input);
	}
	return t_files;
}
