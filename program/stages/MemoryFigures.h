// The memory figures of --rounds: the process's live heap, its resident set
// and, where the kernel's DRM driver reports them, the memory of its
// render-node descriptors; all of this process's own.
#ifndef KESTRAVA_PROGRAM_MEMORYFIGURES_H
#define KESTRAVA_PROGRAM_MEMORYFIGURES_H

#include <cstdint>
#include <string>

enum EMemoryFigure {
	figure_Heap,         ///< glibc's mallinfo2: uordblks + hblkhd (bytes in use, mapped blocks included)
	figure_Resident,     ///< /proc/self/statm, resident pages in bytes
	figure_DriverTotal,  ///< drm-total-* of the render-node descriptors, summed (bytes)
	figure_DriverResident, ///< drm-resident-* of the same (bytes)
	figure_num
};

/** "heap", "resident set", "driver memory", "driver resident memory". */
const char *p_s_FigureName(int n_figure);

struct TMemoryFigures {
	int64_t p_value[figure_num] = {};
};

/** The drm- keys of one descriptor's fdinfo text. */
struct TDriverUsage {
	bool b_reported = false; ///< a drm-total- or drm-resident- key was there
	std::string s_client_id; ///< drm-client-id (descriptors of one client count once)
	int64_t n_total = 0, n_resident = 0; ///< bytes, over every region
};

/**
 * Reads the DRM usage statistics of an fdinfo text, as the kernel documents
 * them: "drm-total-REGION:" and "drm-resident-REGION:" lines with a value
 * in bytes or with a unit KiB or MiB, summed over the regions.
 */
TDriverUsage t_ParseDriverUsage(const char *p_s_fdinfo);

/** Takes the figures; keeps /proc/self/statm open, and the render-node descriptors found. */
class CMemoryProbe {
protected:
	int n_statm_fd = -1;
	static const int n_max_node_num = 16;
	int p_node_fd[n_max_node_num];
	int n_node_num = 0;
	bool b_driver_reported = false; ///< a render-node descriptor reported drm- keys once

public:
	CMemoryProbe();
	~CMemoryProbe();
	CMemoryProbe(const CMemoryProbe&) = delete;
	CMemoryProbe &operator=(const CMemoryProbe&) = delete;

	/** Looks for the process's render-node descriptors again (a round may have opened one). */
	void FindRenderNodes();
	/** Whether the driver figures mean anything: some descriptor reported them. */
	bool b_DriverReported() const { return b_driver_reported; }
	/** The figures now; allocates nothing. */
	void Take(TMemoryFigures &r_figures);
};

#endif // KESTRAVA_PROGRAM_MEMORYFIGURES_H
