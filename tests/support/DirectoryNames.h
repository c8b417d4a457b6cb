// The names in a test's directory, for the tests that check what a run or a
// writer left there.
#ifndef KESTRAVA_TESTS_SUPPORT_DIRECTORYNAMES_H
#define KESTRAVA_TESTS_SUPPORT_DIRECTORYNAMES_H

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

/** The names in s_dir but . and .., sorted (hidden ones too: a temporary file left counts). */
inline std::vector<std::string> v_DirectoryNames(const std::string &s_dir)
{
	std::vector<std::string> v_names;
	if(DIR *p_dir = opendir(s_dir.c_str())) {
		while(const dirent *p_entry = readdir(p_dir)) {
			if(std::strcmp(p_entry->d_name, ".") && std::strcmp(p_entry->d_name, ".."))
				v_names.push_back(p_entry->d_name);
		}
		closedir(p_dir);
	}
	std::sort(v_names.begin(), v_names.end());
	return v_names;
}

#endif // KESTRAVA_TESTS_SUPPORT_DIRECTORYNAMES_H
