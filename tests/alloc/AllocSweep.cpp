// The summary of the sweeps.
#include "tests/alloc/AllocSweep.h"

#include <cstdio>
#include <map>

namespace alloc {

namespace {

// Keyed by area name, so the summary comes out in name order, whatever order the sweeps ran in.
std::map<std::string, long> &r_Areas()
{
	static std::map<std::string, long> t_areas;
	return t_areas;
}

} // namespace

void RecordArea(const std::string &s_area, long n_points)
{
	// A new area starts at 0, so one without allocations is listed too; counts of 3, 5 and 4 leave
	// 5.
	long &r_n_points = r_Areas()[s_area];
	if(r_n_points < n_points)
		r_n_points = n_points;
}

void PrintSummary()
{
	if(r_Areas().empty())
		return;
	long n_total = 0;
	std::printf("allocation points swept, by area:\n");
	for(const auto &r_area : r_Areas()) {
		std::printf("  %6ld  %s\n", r_area.second, r_area.first.c_str());
		n_total += r_area.second;
	}
	std::printf("  %6ld  in all\n", n_total);
}

} // namespace alloc
