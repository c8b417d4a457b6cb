// Captures what the code under test prints on standard output and standard
// error (the driver's progress and its messages), at the level of the file
// descriptors, so that printf and fprintf are caught alike.
#ifndef KESTRAVA_TESTS_ALLOC_OUTPUTCAPTURE_H
#define KESTRAVA_TESTS_ALLOC_OUTPUTCAPTURE_H

#include <string>

/**
 * Redirects standard output and standard error into temporary files from
 * construction to Stop (or destruction). Construct and stop it outside an
 * armed window: it allocates.
 */
class COutputCapture {
public:
	COutputCapture();
	~COutputCapture();
	COutputCapture(const COutputCapture &r_other) = delete;
	COutputCapture &operator =(const COutputCapture &r_other) = delete;

	/** Restores both streams and reads what was printed; harmless twice. */
	void Stop();
	const std::string &s_Out() const { return s_out; }
	const std::string &s_Err() const { return s_err; }

private:
	int n_saved_out, n_saved_err;
	int n_file_out, n_file_err;
	std::string s_out, s_err;
};

#endif // KESTRAVA_TESTS_ALLOC_OUTPUTCAPTURE_H
