/*
 * Collects the paths of mapped shared objects from /proc/self/maps and reopens each with
 * RTLD_NODELETE, while RTLD_NOLOAD keeps dlopen from loading anything new.
 */
#include "program/process/LoadedModules.h"

#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>

void PinLoadedModules()
{
	std::ifstream t_maps("/proc/self/maps");
	std::set<std::string> t_paths;
	for(std::string s_line; std::getline(t_maps, s_line); ) {
		const size_t n_path = s_line.find('/');
		if(n_path != std::string::npos && s_line.find(".so", n_path) != std::string::npos)
			t_paths.insert(s_line.substr(n_path));
	}
	for(const std::string &s_path : t_paths)
		dlopen(s_path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
