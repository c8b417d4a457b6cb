// Removal of a test's temporary directory tree, for the tests that make one.
#ifndef KESTRAVA_TESTS_SUPPORT_REMOVETREE_H
#define KESTRAVA_TESTS_SUPPORT_REMOVETREE_H

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

/**
 * Removes s_dir and everything below it, links as links. Directories a test
 * made unreadable or unwritable are opened up first, so that the removal
 * also works for a user other than root.
 */
inline void RemoveTree(const std::string &s_dir)
{
	chmod(s_dir.c_str(), 0700);
	if(DIR *p_dir = opendir(s_dir.c_str())) {
		while(dirent *p_entry = readdir(p_dir)) {
			if(!std::strcmp(p_entry->d_name, ".") || !std::strcmp(p_entry->d_name, ".."))
				continue;
			const std::string s_path = s_dir + "/" + p_entry->d_name;
			struct stat t_stat;
			if(lstat(s_path.c_str(), &t_stat) == 0 && S_ISDIR(t_stat.st_mode))
				RemoveTree(s_path);
			else
				unlink(s_path.c_str());
		}
		closedir(p_dir);
	}
	rmdir(s_dir.c_str());
}

#endif // KESTRAVA_TESTS_SUPPORT_REMOVETREE_H
