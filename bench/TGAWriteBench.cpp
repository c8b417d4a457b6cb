// b_WriteTGA of a 256 by 256 image, which writes pixel by pixel through the
// buffered stream, against opening the same file, writing the same bytes
// (header and pixels) with one fwrite and closing it. Both write into one
// fresh directory under TMPDIR (or /tmp), removed afterwards.
#include "bench/Benchmarks.h"
#include "bench/Pairs.h"
#include "image/TGA.h"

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
	bool b_alpha;
};

const TTGACase p_tga_case_list[] = {
	{"256x256, 32 bits", true},
	{"256x256, 24 bits", false}
};

/** A scratch directory with one file name in it, removed with the file. */
class CScratchFile {
public:
	CScratchFile()
	{
		const char *p_s_tmp = std::getenv("TMPDIR");
		std::string s_template = std::string((p_s_tmp && *p_s_tmp)? p_s_tmp : "/tmp") +
			"/kestrava-bench.XXXXXX";
		if(mkdtemp(&s_template[0]))
			s_dir = s_template;
	}

	~CScratchFile()
	{
		if(!s_dir.empty()) {
			unlink(s_Path().c_str());
			rmdir(s_dir.c_str());
		}
	}

	bool b_Ready() const { return !s_dir.empty(); }
	std::string s_Path() const { return s_dir + "/image.tga"; }

private:
	std::string s_dir;
};

std::vector<uint32_t> v_Pixels()
{
	std::vector<uint32_t> v_pixels(size_t(n_size) * n_size);
	for(size_t i = 0; i < v_pixels.size(); ++ i)
		v_pixels[i] = uint32_t(i * 2654435761u); // no run of equal bytes
	return v_pixels;
}

TImage t_Image(uint32_t *p_buffer, bool b_alpha)
{
	TImage t_image;
	t_image.n_channel_bits = 8;
	t_image.b_grey = false;
	t_image.b_alpha = b_alpha;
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
	CScratchFile t_file;
	std::vector<uint32_t> v_pixels = v_Pixels();
	const TImage t_image = t_Image(v_pixels.data(), r_case.b_alpha);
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
	CScratchFile t_file;
	std::vector<uint32_t> v_pixels = v_Pixels();
	const TImage t_image = t_Image(v_pixels.data(), r_case.b_alpha);
	std::vector<unsigned char> v_bytes;
	if(!t_file.b_Ready() || !b_WriteTGA(t_file.s_Path().c_str(), &t_image) ||
	   !b_ReadFile(t_file.s_Path(), v_bytes)) {
		r_state.SkipWithError("no reference file");
		return;
	}
	for(auto _ : r_state) {
		std::FILE *p_fp = std::fopen(t_file.s_Path().c_str(), "wb");
		bool b_written = p_fp && std::fwrite(v_bytes.data(), v_bytes.size(), 1, p_fp) == 1;
		if(p_fp && std::fclose(p_fp) != 0)
			b_written = false;
		if(!b_written) {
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
			"fopen, one fwrite of the same bytes, fclose",
			[p_case](benchmark::State &r_state) { TimeBulkWrite(r_state, *p_case); });
	}
}
