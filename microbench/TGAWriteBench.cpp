// b_WriteTGA of a 256 by 256 image against the floor of a safe write of the
// same bytes: a new file created exclusively next to the name, the header
// and pixels in one write, close, and a rename over the name (the writer
// replaces files that way, so a baseline without the temporary file and the
// rename would charge the writer for its safety rather than its speed).
// Both write into one fresh directory under TMPDIR (or /tmp), removed
// at exit.
#include "microbench/Benchmarks.h"
#include "microbench/Pairs.h"
#include "image/TGA.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int n_size = 256;
const size_t n_header_size = 18;

struct TTGACase {
	const char *p_s_name;
	bool b_alpha, b_grey;
	const TRequirement *p_requirement;
};

const TTGACase p_tga_case_list[] = {
	{"256x256, 32 bits", true, false, &t_tga_at_most_1_5x},
	{"256x256, 24 bits", false, false, &t_tga_converted_at_most_1_25x},
	{"256x256, greyscale", false, true, &t_tga_converted_at_most_1_25x}
};

/**
 * The scratch directory of every measurement, made at the first use and
 * removed at exit. One directory for all: a new file's inode is placed near
 * its directory's, and the cost of finding a free one differs from one part
 * of the file system to another, so the writer and its baseline create
 * their files side by side.
 */
class CScratchDirectory {
public:
	CScratchDirectory()
	{
		const char *p_s_tmp = std::getenv("TMPDIR");
		std::string s_template = std::string((p_s_tmp && *p_s_tmp)? p_s_tmp : "/tmp") +
			"/kestrava-bench.XXXXXX";
		if(mkdtemp(&s_template[0]))
			s_dir = s_template;
	}

	~CScratchDirectory()
	{
		if(!s_dir.empty())
			rmdir(s_dir.c_str());
	}

	const std::string &s_Path() const { return s_dir; }

private:
	std::string s_dir;
};

/** A file name in the scratch directory, and a temporary name beside it; both removed at the end. */
class CScratchFile {
public:
	explicit CScratchFile(const char *p_s_name)
	{
		static CScratchDirectory t_directory;
		if(!t_directory.s_Path().empty())
			s_base = t_directory.s_Path() + "/" + p_s_name;
	}

	~CScratchFile()
	{
		if(!s_base.empty()) {
			unlink(s_Path().c_str());
			unlink(s_TempPath().c_str());
		}
	}

	bool b_Ready() const { return !s_base.empty(); }
	std::string s_Path() const { return s_base + ".tga"; }
	std::string s_TempPath() const { return s_base + ".tmp"; }

private:
	std::string s_base;
};

std::vector<uint32_t> v_Pixels()
{
	std::vector<uint32_t> v_pixels(size_t(n_size) * n_size);
	for(size_t i = 0; i < v_pixels.size(); ++ i)
		v_pixels[i] = uint32_t(i * 2654435761u); // no run of equal bytes
	return v_pixels;
}

TImage t_Image(uint32_t *p_buffer, const TTGACase &r_case)
{
	TImage t_image;
	t_image.n_channel_bits = 8;
	t_image.b_grey = r_case.b_grey;
	t_image.b_alpha = r_case.b_alpha;
	t_image.n_width = n_size;
	t_image.n_height = n_size;
	t_image.p_buffer = p_buffer;
	return t_image;
}

/** Reads a file of at most one 32-bit image back, so the baseline writes the writer's exact bytes. */
bool b_ReadFile(const std::string &s_path, std::vector<unsigned char> &r_bytes)
{
	std::FILE *p_fp = std::fopen(s_path.c_str(), "rb");
	if(!p_fp)
		return false;
	r_bytes.assign(n_header_size + size_t(n_size) * n_size * 4, 0);
	r_bytes.resize(std::fread(r_bytes.data(), 1, r_bytes.size(), p_fp));
	std::fclose(p_fp);
	return !r_bytes.empty();
}

void TimeWriter(benchmark::State &r_state, const TTGACase &r_case)
{
	CScratchFile t_file("writer");
	std::vector<uint32_t> v_pixels = v_Pixels();
	const TImage t_image = t_Image(v_pixels.data(), r_case);
	if(!t_file.b_Ready()) {
		r_state.SkipWithError("no scratch directory");
		return;
	}
	for(auto _ : r_state) {
		if(!b_WriteTGA(t_file.s_Path().c_str(), &t_image)) {
			r_state.SkipWithError("b_WriteTGA failed");
			break;
		}
	}
}

void TimeBulkWrite(benchmark::State &r_state, const TTGACase &r_case)
{
	CScratchFile t_file("baseline");
	std::vector<uint32_t> v_pixels = v_Pixels();
	const TImage t_image = t_Image(v_pixels.data(), r_case);
	std::vector<unsigned char> v_bytes;
	if(!t_file.b_Ready() || !b_WriteTGA(t_file.s_Path().c_str(), &t_image) ||
	   !b_ReadFile(t_file.s_Path(), v_bytes)) {
		r_state.SkipWithError("no reference file");
		return;
	}
	const std::string s_temp = t_file.s_TempPath(), s_path = t_file.s_Path();
	for(auto _ : r_state) {
		const int n_fd = open(s_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
		bool b_written = n_fd >= 0 && write(n_fd, v_bytes.data(), v_bytes.size()) == ssize_t(v_bytes.size());
		if(n_fd >= 0 && close(n_fd) != 0)
			b_written = false;
		if(!b_written || rename(s_temp.c_str(), s_path.c_str()) != 0) {
			r_state.SkipWithError("the bulk write failed");
			break;
		}
	}
}

} // namespace

void RegisterTGAWriteBenchmarks()
{
	for(const TTGACase &r_case : p_tga_case_list) {
		const TTGACase *p_case = &r_case;
		RegisterPair("b_WriteTGA", r_case.p_s_name,
			[p_case](benchmark::State &r_state) { TimeWriter(r_state, *p_case); },
			"new file, one write of the same bytes, close, rename",
			[p_case](benchmark::State &r_state) { TimeBulkWrite(r_state, *p_case); },
			*r_case.p_requirement);
	}
}
