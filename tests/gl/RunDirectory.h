// A fresh working directory for a run's files, for the in-process runs on
// real OpenGL.
#ifndef KESTRAVA_TESTS_GL_RUNDIRECTORY_H
#define KESTRAVA_TESTS_GL_RUNDIRECTORY_H

#include "tests/RemoveTree.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

/** Made and entered on construction; left and removed on destruction. */
class CRunDirectory {
public:
	std::string s_dir;

	CRunDirectory()
	{
		char p_s_template[] = "/tmp/kestrava-inprocess.XXXXXX";
		if(!mkdtemp(p_s_template) || !getcwd(p_s_old_dir, sizeof(p_s_old_dir)) || chdir(p_s_template))
			return;
		s_dir = p_s_template;
	}

	~CRunDirectory()
	{
		if(s_dir.empty())
			return;
		if(chdir(p_s_old_dir)) {
			// nowhere to go back to; the directory is removed all the same
		}
		RemoveTree(s_dir);
	}

private:
	char p_s_old_dir[4096];
};

#endif // KESTRAVA_TESTS_GL_RUNDIRECTORY_H
