// Writing the expected images, see ExpectedImages.h.
#include "verify/ExpectedImages.h"
#include "image/TGA.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Makes the directory, or accepts one that is already there. EEXIST also comes back when a plain
// file holds the name, so stat decides. Only the last component of the path is made; a missing
// parent is reported as an error.
bool b_MakeDirectory(const std::string &s_dir, std::string &r_s_errors)
{
	if(mkdir(s_dir.c_str(), 0777) == 0 || errno == EEXIST) {
		struct stat t_stat;
		if(stat(s_dir.c_str(), &t_stat) == 0 && S_ISDIR(t_stat.st_mode))
			return true;
		r_s_errors += "cannot write expected images into " + s_dir + ": not a directory\n";
		return false;
	}
	r_s_errors += "cannot make " + s_dir + ": " + std::strerror(errno) + "\n";
	return false;
}

bool b_WriteImage(const std::string &s_path, const TVerifyImage &r_image)
{
	// the writer takes whole pixels; the bytes keep their order
	std::vector<uint32_t> v_pixels(r_image.v_bgra.size() / 4);
	std::memcpy(v_pixels.data(), r_image.v_bgra.data(), v_pixels.size() * 4);
	TImage t_image;
	t_image.n_channel_bits = 8;
	t_image.b_grey = false;
	t_image.b_alpha = true;
	t_image.n_width = r_image.n_width;
	t_image.n_height = r_image.n_height;
	// The image only points into v_pixels, which must stay alive and unresized until b_WriteTGA
	// returns.
	t_image.p_buffer = v_pixels.data();
	return b_WriteTGA(s_path.c_str(), &t_image);
}

} // namespace

std::vector<std::string> v_WriteExpectedImages(const std::string &s_dir,
	const std::map<std::string, TVerifyInput> &r_files, const std::vector<TFileVerdict> &r_v_verdicts,
	std::string &r_s_errors)
{
	std::vector<std::string> v_paths(r_v_verdicts.size());
	bool b_dir_ready = false, b_dir_tried = false;
	for(size_t i = 0; i < r_v_verdicts.size(); ++ i) {
		TVerifyImage t_expected;
		if(r_v_verdicts[i].n_verdict != verdict_Inconsistent ||
		   !b_ExpectedImage(r_v_verdicts[i].s_name, r_files, t_expected))
			continue;
		// Made only once an image needs it, so a run with nothing to write creates no directory; a
		// failure is reported once and ends the loop.
		if(!b_dir_tried) {
			b_dir_tried = true;
			b_dir_ready = b_MakeDirectory(s_dir, r_s_errors);
		}
		if(!b_dir_ready)
			break;
		const std::string &r_s_name = r_v_verdicts[i].s_name;
		// "a.tga" becomes "a.expected.tga"; without ".tga" in the name, rfind gives npos and
		// substr keeps it whole.
		const std::string s_path = s_dir + "/" + r_s_name.substr(0, r_s_name.rfind(".tga")) + ".expected.tga";
		// Cleared so that a failure that sets no errno is not blamed on an earlier call.
		errno = 0;
		if(b_WriteImage(s_path, t_expected))
			v_paths[i] = s_path;
		else {
			r_s_errors += "cannot write " + s_path + ((errno)? std::string(": ") + std::strerror(errno) :
				std::string()) + "\n";
		}
	}
	return v_paths;
}
