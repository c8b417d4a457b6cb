// Capture of standard output and standard error through temporary files.
#include "tests/alloc/OutputCapture.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

/** An unlinked temporary file open for reading and writing. */
int n_TempFile()
{
	char p_s_name[] = "/tmp/kestrava-capture-XXXXXX";
	const int n_file = mkstemp(p_s_name);
	if(n_file < 0)
		std::abort();
	// The open descriptor keeps the data reachable without a name, and the file vanishes once its
	// last descriptor is closed.
	unlink(p_s_name);
	return n_file;
}

std::string s_ReadAll(int n_file)
{
	std::string s_text;
	// Output written through the dup2 copy moved the file offset it shares with n_file, so reading
	// starts by going back.
	lseek(n_file, 0, SEEK_SET);
	char p_buffer[4096];
	ssize_t n_read;
	while((n_read = read(n_file, p_buffer, sizeof(p_buffer))) > 0)
		s_text.append(p_buffer, size_t(n_read));
	return s_text;
}

} // namespace

COutputCapture::COutputCapture()
	:n_saved_out(-1), n_saved_err(-1), n_file_out(n_TempFile()), n_file_err(n_TempFile())
{
	// Text buffered earlier must leave before the switch, or it would land in the capture.
	std::fflush(stdout);
	std::fflush(stderr);
	n_saved_out = dup(STDOUT_FILENO);
	n_saved_err = dup(STDERR_FILENO);
	dup2(n_file_out, STDOUT_FILENO);
	dup2(n_file_err, STDERR_FILENO);
}

COutputCapture::~COutputCapture()
{
	Stop();
	close(n_file_out);
	close(n_file_err);
}

void COutputCapture::Stop()
{
	// -1 marks a capture already stopped, as when the destructor follows an explicit Stop.
	if(n_saved_out < 0)
		return;
	// Flushed before the descriptors are restored, or buffered text would miss the capture files.
	std::fflush(stdout);
	std::fflush(stderr);
	dup2(n_saved_out, STDOUT_FILENO);
	dup2(n_saved_err, STDERR_FILENO);
	close(n_saved_out);
	close(n_saved_err);
	n_saved_out = n_saved_err = -1;
	s_out = s_ReadAll(n_file_out);
	s_err = s_ReadAll(n_file_err);
}
