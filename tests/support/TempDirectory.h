// The tests' one way to make a temporary directory: made on construction
// under /tmp, removed with everything in it on destruction (RemoveTree.h).
// CRunDirectory also enters it, for the in-process runs that write their
// files into the working directory.
#ifndef KESTRAVA_TESTS_SUPPORT_TEMPDIRECTORY_H
#define KESTRAVA_TESTS_SUPPORT_TEMPDIRECTORY_H

#include "tests/support/RemoveTree.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

/**
 * A fresh directory "/tmp/kestrava-NAME.XXXXXX"; s_dir is empty when it
 * could not be made (a test asserts b_Made() before it uses it).
 */
class CTempDirectory {
public:
	std::string s_dir;

	explicit CTempDirectory(const char *p_s_name = "test")
	{
		std::string s_template = std::string("/tmp/kestrava-") + p_s_name + ".XXXXXX";
		if(mkdtemp(&s_template[0]))
			s_dir = s_template;
	}

	~CTempDirectory()
	{
		if(!s_dir.empty())
			RemoveTree(s_dir);
	}

	CTempDirectory(const CTempDirectory &r_other) = delete;
	CTempDirectory &operator =(const CTempDirectory &r_other) = delete;

	bool b_Made() const { return !s_dir.empty(); }
	/** The path of s_name in the directory. */
	std::string s_Path(const std::string &s_name) const { return s_dir + "/" + s_name; }
};

/** A temporary directory entered on construction; left and removed on destruction. */
class CRunDirectory {
public:
	std::string s_dir;

	CRunDirectory()
		:t_dir("inprocess")
	{
		if(!t_dir.b_Made() || !getcwd(p_s_old_dir, sizeof(p_s_old_dir)) || chdir(t_dir.s_dir.c_str()))
			return;
		s_dir = t_dir.s_dir;
	}

	~CRunDirectory()
	{
		if(s_dir.empty())
			return;
		if(chdir(p_s_old_dir)) {
			// nowhere to go back to; the directory is removed all the same
		}
	}

	CRunDirectory(const CRunDirectory &r_other) = delete;
	CRunDirectory &operator =(const CRunDirectory &r_other) = delete;

private:
	CTempDirectory t_dir; // removed after the destructor has left it
	char p_s_old_dir[4096];
};

#endif // KESTRAVA_TESTS_SUPPORT_TEMPDIRECTORY_H
