// Reading the files of a run's directory, as a user may hand over anything
// at those names: a FIFO, a device, a directory, a file of any size.
#ifndef KESTRAVA_VERIFY_RUNFILES_H
#define KESTRAVA_VERIFY_RUNFILES_H

#include "verify/ClockTime.h"

#include <sys/types.h>
#include <time.h>

#include <map>
#include <string>
#include <vector>

/** A file as read from a run's directory. */
struct TVerifyInput {
	bool b_read_ok = true;         ///< false: something is at the name, but no file to judge
	std::string s_read_error;      ///< the verdict's reason, when b_read_ok is false
	std::vector<unsigned char> v_bytes; ///< the file's bytes, or its first ones
	unsigned long long n_unread_bytes = 0; ///< bytes of the file beyond v_bytes
	bool b_has_time = false;       ///< t_written is known
	TClockTime t_written;          ///< local time of the last modification
	bool b_has_modified = false;   ///< t_modified is known
	struct timespec t_modified = {}; ///< the last modification, to the nanosecond
	dev_t n_device = 0;            ///< the file's identity (with b_has_modified): its device
	ino_t n_inode = 0;             ///< and its inode
	bool b_earlier = false;        ///< the very file that stood at the name before the run (--earlier)

	/** The file's size. */
	unsigned long long n_Size() const { return v_bytes.size() + n_unread_bytes; }
};

/**
 * Bytes read of one file at most: one more than a run's file, enough to
 * judge any file and to tell a longer one, whose real size is taken from
 * the file system.
 */
extern const size_t n_verify_read_cap;

/**
 * Reads one file without ever blocking: the name is opened non-blocking and
 * the opened descriptor is asked what it is, so that a FIFO or a device at
 * the name is refused ("not a regular file") instead of waited on or read
 * for ever. Returns false when nothing is at the name.
 */
bool b_ReadRunFile(const std::string &s_path, TVerifyInput &r_input);

/**
 * Reads the eight files from a directory (absent ones are left out). False
 * with r_s_error set ("cannot read DIR: REASON") when the directory itself
 * cannot be searched or opened: then no file could be judged at all.
 */
bool b_ReadRunDirectory(const std::string &s_dir, std::map<std::string, TVerifyInput> &r_files,
	std::string &r_s_error);

/** The same where the directory is known to be usable; what it cannot read is left out. */
std::map<std::string, TVerifyInput> t_ReadRunFiles(const std::string &s_dir);

#endif // KESTRAVA_VERIFY_RUNFILES_H
