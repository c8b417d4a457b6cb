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
 *
 * While its temporary file exists, one replacement at a time (the first
 * one made while no other is in progress) keeps that file's path in static
 * storage, where FileReplacement_RemoveTemporary finds it.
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
	void Forget();

	int n_fd = -1;
	bool b_committed = false;
	bool b_registered = false; ///< this replacement's path is the one in static storage
	const char *p_s_name;
	char p_s_temp[PATH_MAX];
};

/**
 * Removes the temporary file of the replacement in progress, if any, so
 * that a program ended by a signal in the middle of a write leaves no
 * temporary file behind. Async-signal-safe (one unlink of a path kept in
 * static storage): meant to be called from a signal handler; errno is kept.
 */
void FileReplacement_RemoveTemporary();

#endif // KESTRAVA_IMAGE_FILEREPLACEMENT_H
