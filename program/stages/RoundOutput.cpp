// What the later rounds print (see RoundOutput.h).
#include "program/stages/RoundOutput.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

/** Writes all of it, as far as the descriptor takes it. */
void WriteAll(int n_fd, const char *p_data, size_t n_size)
{
	while(n_size) {
		// write may take only part of the data, so the loop goes on from where it stopped.
		const ssize_t n_written = write(n_fd, p_data, n_size);
		if(n_written <= 0)
			return; // a closed standard error loses the text, as a first round's would
		p_data += n_written;
		n_size -= size_t(n_written);
	}
}

} // namespace

std::string s_NameRound(const std::string &s_text, int n_round)
{
	const std::string s_round = "round " + std::to_string(n_round) + ": ";
	std::string s_result;
	size_t n_start = 0;
	while(n_start < s_text.size()) {
		size_t n_end = s_text.find('\n', n_start);
		// The line keeps its newline. A last line without one runs to the end of the text.
		n_end = (n_end == std::string::npos)? s_text.size() : n_end + 1;
		const std::string s_line = s_text.substr(n_start, n_end - n_start);
		bool b_named = false;
		for(const char *p_s_prefix : {"error: ", "warning: "}) {
			// Matches only at the start of a line: in round 3, "error: no memory" becomes "error:
			// round 3: no memory", while a continuation line starting with a tab is copied as it
			// is.
			if(!s_line.compare(0, std::strlen(p_s_prefix), p_s_prefix)) {
				s_result += p_s_prefix + s_round + s_line.substr(std::strlen(p_s_prefix));
				b_named = true;
				break;
			}
		}
		if(!b_named)
			s_result += s_line;
		n_start = n_end;
	}
	return s_result;
}

CRoundOutput::CRoundOutput()
{
	// Duplicates to the lowest free number from 3 up, so the copy never lands on a standard
	// stream's descriptor.
	n_stderr_fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
	n_null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
	n_memory_fd = memfd_create("kestrava-round-messages", MFD_CLOEXEC);
}

CRoundOutput::~CRoundOutput()
{
	// Gives the process its own descriptors back if End was not called. Text still held is then
	// passed on under round 0.
	if(b_redirected)
		End(0);
	for(int n_fd : {n_stderr_fd, n_null_fd, n_memory_fd}) {
		if(n_fd >= 0)
			close(n_fd);
	}
}

bool CRoundOutput::b_Ready() const
{
	return n_stderr_fd >= 0 && n_null_fd >= 0 && n_memory_fd >= 0;
}

void CRoundOutput::Begin(bool b_quiet_stdout)
{
	// A second Begin would save /dev/null as the real standard output, and End could not restore
	// it.
	if(!b_Ready() || b_redirected)
		return;
	// Text buffered before this point belongs to the old targets and would otherwise come out in
	// the new ones.
	std::fflush(stdout);
	std::fflush(stderr);
	if(b_quiet_stdout) {
		n_stdout_fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
		if(n_stdout_fd >= 0)
			dup2(n_null_fd, STDOUT_FILENO);
	}
	dup2(n_memory_fd, STDERR_FILENO);
	b_redirected = true;
}

std::string CRoundOutput::End(int n_round)
{
	if(!b_redirected)
		return std::string();
	// Flushed while still redirected, so that the round's buffered text goes where the rest of it
	// went.
	std::fflush(stdout);
	std::fflush(stderr);
	if(n_stdout_fd >= 0) {
		dup2(n_stdout_fd, STDOUT_FILENO);
		close(n_stdout_fd);
		n_stdout_fd = -1;
	}
	// Has to precede WriteAll, which writes to this descriptor and would otherwise put the text
	// back into the memory file.
	dup2(n_stderr_fd, STDERR_FILENO);
	b_redirected = false;
	const off_t n_size = lseek(n_memory_fd, 0, SEEK_END);
	if(n_size <= 0)
		return std::string(); // the usual case: nothing said, nothing allocated
	std::string s_text(size_t(n_size), '\0');
	// The file offset is at the end after the writes and the lseek, so the text is read by
	// position.
	const ssize_t n_read = pread(n_memory_fd, &s_text[0], s_text.size(), 0);
	s_text.resize((n_read > 0)? size_t(n_read) : 0);
	// Truncating does not move the offset. Without the seek, the next round's text would start
	// after a gap of zero bytes.
	if(ftruncate(n_memory_fd, 0) == 0)
		lseek(n_memory_fd, 0, SEEK_SET);
	const std::string s_named = s_NameRound(s_text, n_round);
	WriteAll(STDERR_FILENO, s_named.data(), s_named.size());
	return s_named;
}
