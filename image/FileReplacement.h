// A file written whole or not at all: the bytes go to a new temporary file
// next to the final name, which is renamed over that name only once every
// byte is written and the file closed.
#ifndef KESTRAVA_IMAGE_FILEREPLACEMENT_H
#define KESTRAVA_IMAGE_FILEREPLACEMENT_H

#include <climits>
#include <cstddef>

/**
 * One replacement of the file at a name. The constructor creates the
 * temporary file (exclusively, mode 0666 less the umask, as fopen would);
 * b_Write appends to it; b_Commit closes it and renames it over the name.
 * Whatever is not committed is removed by the destructor, so a failure
 * leaves an earlier file of that name untouched. A symlink or FIFO at the
 * name is replaced by the rename, never opened or followed. Refused are an
 * existing regular file that this process may not write (as opening it for
 * writing would be: EACCES, EROFS), a directory (EISDIR), and a device or
 * socket (EEXIST: the rename would remove the node).
 *
 * Every failure leaves errno set to the reason (the failed system call's
 * own); nothing is printed. No heap memory is used.
 */
class CFileReplacement {
public:
	explicit CFileReplacement(const char *p_s_filename);
	~CFileReplacement();
	CFileReplacement(const CFileReplacement&) = delete;
	CFileReplacement &operator =(const CFileReplacement&) = delete;

	/** Whether the temporary file was created (errno says why not). */
	bool b_Opened() const { return n_fd >= 0; }
	/** Writes all n_size bytes (short writes and interruptions are resumed). */
	bool b_Write(const void *p_data, size_t n_size);
	/** Closes the temporary file and renames it over the name; false when either fails. */
	bool b_Commit();

private:
	void Discard();

	int n_fd = -1;
	bool b_committed = false;
	const char *p_s_name;
	char p_s_temp[PATH_MAX];
};

#endif // KESTRAVA_IMAGE_FILEREPLACEMENT_H
