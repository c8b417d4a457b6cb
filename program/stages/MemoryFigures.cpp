// The memory figures of --rounds (see MemoryFigures.h).
#include "program/stages/MemoryFigures.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// An index outside the enum gives an empty string, never null, so the result can go straight to a
// %s.
const char *p_s_FigureName(int n_figure)
{
	static const char *const p_s_name_list[figure_num] = {"heap", "resident set", "driver memory",
		"driver resident memory"};
	return (n_figure >= 0 && n_figure < figure_num)? p_s_name_list[n_figure] : "";
}

namespace {

/** The value of a "drm-...:" line after its colon: a number and an optional KiB or MiB. */
int64_t n_DriverValue(const char *p_s_value)
{
	char *p_s_end = nullptr;
	// Leaves p_s_end at the first character after the number, where the unit is looked for. "12
	// KiB" gives 12 with p_s_end on the space, then 12 * 1024 = 12288. Without digits the value is
	// 0.
	const long long n_value = std::strtoll(p_s_value, &p_s_end, 10);
	while(*p_s_end == ' ' || *p_s_end == '\t')
		++ p_s_end;
	if(!std::strncmp(p_s_end, "KiB", 3))
		return int64_t(n_value) * 1024;
	if(!std::strncmp(p_s_end, "MiB", 3))
		return int64_t(n_value) * 1024 * 1024;
	// A number with no unit, or with one other than these two, is taken as bytes.
	return int64_t(n_value);
}

/** Reads a whole small /proc file from offset 0 into p_buffer (terminated); false when it cannot. */
bool b_ReadProc(int n_fd, char *p_buffer, size_t n_size)
{
	// Reading at offset 0 regardless of the file position lets one open descriptor be read again
	// for fresh figures. One byte of p_buffer is kept back for the terminator.
	const ssize_t n_read = pread(n_fd, p_buffer, n_size - 1, 0);
	if(n_read < 0)
		return false;
	p_buffer[n_read] = 0;
	return true;
}

} // namespace

TDriverUsage t_ParseDriverUsage(const char *p_s_fdinfo)
{
	TDriverUsage t_usage;
	for(const char *p_s_line = p_s_fdinfo; p_s_line && *p_s_line; ) {
		const char *p_s_next = std::strchr(p_s_line, '\n');
		const char *p_s_colon = std::strchr(p_s_line, ':');
		// strchr does not stop at the line's end, so a colon past the newline belongs to a later
		// line and this one has no key.
		if(p_s_colon && (!p_s_next || p_s_colon < p_s_next)) {
			const std::string s_key(p_s_line, p_s_colon);
			const char *p_s_value = p_s_colon + 1;
			while(*p_s_value == ' ' || *p_s_value == '\t')
				++ p_s_value;
			// Only the first 10 characters are compared, so every region's key matches and its
			// value is added to the sum. A shorter key just compares unequal.
			if(!s_key.compare(0, 10, "drm-total-")) {
				t_usage.n_total += n_DriverValue(p_s_value);
				t_usage.b_reported = true;
			} else if(!s_key.compare(0, 13, "drm-resident-")) {
				t_usage.n_resident += n_DriverValue(p_s_value);
				t_usage.b_reported = true;
			} else if(s_key == "drm-client-id")
				t_usage.s_client_id.assign(p_s_value, (p_s_next)? p_s_next : p_s_value + std::strlen(p_s_value));
		}
		// A last line without a newline ends the loop here.
		p_s_line = (p_s_next)? p_s_next + 1 : nullptr;
	}
	return t_usage;
}

CMemoryProbe::CMemoryProbe()
{
	n_statm_fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
}

CMemoryProbe::~CMemoryProbe()
{
	if(n_statm_fd >= 0)
		close(n_statm_fd);
}

void CMemoryProbe::FindRenderNodes()
{
	// Starts from nothing each time, since descriptors found earlier may have been closed and
	// their numbers reused.
	n_node_num = 0;
	DIR *p_dir = opendir("/proc/self/fd");
	if(!p_dir)
		return;
	while(const struct dirent *p_entry = readdir(p_dir)) {
		char p_s_path[300], p_s_target[256];
		std::snprintf(p_s_path, sizeof(p_s_path), "/proc/self/fd/%s", p_entry->d_name);
		const ssize_t n_length = readlink(p_s_path, p_s_target, sizeof(p_s_target) - 1);
		// Also passes over "." and "..", which are no symbolic links, so readlink fails on them.
		if(n_length <= 0)
			continue;
		// readlink does not terminate its result.
		p_s_target[n_length] = 0;
		// 16 is the length of the prefix, so any render node's number matches. Once p_node_fd is
		// full, further nodes are left out.
		if(std::strncmp(p_s_target, "/dev/dri/renderD", 16) || n_node_num == n_max_node_num)
			continue;
		p_node_fd[n_node_num ++] = std::atoi(p_entry->d_name);
	}
	closedir(p_dir);
}

void CMemoryProbe::Take(TMemoryFigures &r_figures)
{
	const struct mallinfo2 t_info = mallinfo2();
	// Blocks that malloc maps separately are not part of uordblks, so the two add up without
	// overlap.
	r_figures.p_value[figure_Heap] = int64_t(t_info.uordblks + t_info.hblkhd);
	char p_buffer[4096];
	long long n_size = 0, n_resident = 0;
	// The second number of statm is the resident set in pages, hence the page size. The figure is
	// 0 when the file cannot be opened, read or parsed.
	r_figures.p_value[figure_Resident] = (n_statm_fd >= 0 && b_ReadProc(n_statm_fd, p_buffer, sizeof(p_buffer)) &&
		std::sscanf(p_buffer, "%lld %lld", &n_size, &n_resident) == 2)? n_resident * sysconf(_SC_PAGESIZE) : 0;
	int64_t n_total = 0, n_driver_resident = 0;
	std::string p_s_client[n_max_node_num]; // short ids: no allocation (small strings)
	int n_client_num = 0;
	for(int i = 0; i < n_node_num; ++ i) {
		char p_s_path[64];
		std::snprintf(p_s_path, sizeof(p_s_path), "/proc/self/fdinfo/%d", p_node_fd[i]);
		const int n_fd = open(p_s_path, O_RDONLY | O_CLOEXEC);
		if(n_fd < 0)
			continue;
		const bool b_read = b_ReadProc(n_fd, p_buffer, sizeof(p_buffer));
		close(n_fd);
		if(!b_read)
			continue;
		const TDriverUsage t_usage = t_ParseDriverUsage(p_buffer);
		if(!t_usage.b_reported)
			continue;
		bool b_seen = false;
		// Duplicated descriptors of one client report the same memory, so only the first is
		// summed. An empty id matches nothing, so descriptors without an id each count.
		for(int j = 0; j < n_client_num; ++ j)
			b_seen = b_seen || (!t_usage.s_client_id.empty() && p_s_client[j] == t_usage.s_client_id);
		if(b_seen)
			continue;
		// Cannot overflow: at most one entry is added per node, and both arrays hold
		// n_max_node_num.
		p_s_client[n_client_num ++] = t_usage.s_client_id;
		n_total += t_usage.n_total;
		n_driver_resident += t_usage.n_resident;
		// Stays set for the probe's life, even if a later call finds no figures.
		b_driver_reported = true;
	}
	r_figures.p_value[figure_DriverTotal] = n_total;
	r_figures.p_value[figure_DriverResident] = n_driver_resident;
}
