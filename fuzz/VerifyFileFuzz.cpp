// Fuzzes the verifier's reading and judging of one file: the input, any
// bytes of any size, is written to a file that stands at all eight names of
// a run's directory (hard links), which the verifier then reads and judges
// as a whole run. Checked: every name is read back as written, with its
// size; the verdicts follow a decoding of the header written out here; the
// line form and the JSON form (parsed back) say the same as the verdicts;
// the expected pixels exist where they must, and themselves pass.
#include "fuzz/FuzzCheck.h"
#include "verify/JSONVerdicts.h"
#include "verify/Verify.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

namespace {

/** A directory whose eight names are one file; removed at exit. */
struct TRunDirectory {
	std::string s_dir, s_file;

	TRunDirectory()
	{
		const char *p_s_tmp = std::getenv("TMPDIR");
		std::string s_template = std::string((p_s_tmp && *p_s_tmp)? p_s_tmp : "/tmp") + "/kestrava-fuzz.XXXXXX";
		FUZZ_CHECK(mkdtemp(&s_template[0]) != nullptr);
		s_dir = s_template;
		const std::vector<std::string> &r_v_names = r_v_VerifyFileNames();
		s_file = s_dir + "/" + r_v_names[0];
		const int n_fd = open(s_file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
		FUZZ_CHECK(n_fd >= 0);
		close(n_fd);
		for(size_t i = 1; i < r_v_names.size(); ++ i)
			FUZZ_CHECK(link(s_file.c_str(), (s_dir + "/" + r_v_names[i]).c_str()) == 0);
	}

	~TRunDirectory()
	{
		for(const std::string &r_s_name : r_v_VerifyFileNames())
			unlink((s_dir + "/" + r_s_name).c_str());
		rmdir(s_dir.c_str());
	}

	void Write(const uint8_t *p_data, size_t n_size) const
	{
		const int n_fd = open(s_file.c_str(), O_WRONLY | O_TRUNC);
		FUZZ_CHECK(n_fd >= 0);
		for(size_t n_done = 0; n_done < n_size; ) {
			const ssize_t n_written = write(n_fd, p_data + n_done, n_size - n_done);
			FUZZ_CHECK(n_written > 0);
			n_done += size_t(n_written);
		}
		FUZZ_CHECK(close(n_fd) == 0);
	}
};

void CheckRead(const std::map<std::string, TVerifyInput> &r_files, const uint8_t *p_data, size_t n_size)
{
	FUZZ_CHECK(r_files.size() == r_v_VerifyFileNames().size());
	for(const auto &r_file : r_files) {
		const TVerifyInput &r_input = r_file.second;
		FUZZ_CHECK(r_input.b_read_ok && r_input.b_has_time);
		FUZZ_CHECK(r_input.n_Size() == n_size);
		FUZZ_CHECK(r_input.v_bytes.size() == std::min(n_size, n_verify_read_cap));
		FUZZ_CHECK(!n_size || !std::memcmp(r_input.v_bytes.data(), p_data, r_input.v_bytes.size()));
	}
}

/**
 * The verdicts against the header and size (b_header: the input starts with
 * a run's header; b_decodes: it also has a run file's size; b_zero: its
 * pixel bytes are all zero), and each form
 * against the verdicts.
 */
void CheckVerdicts(const std::vector<TFileVerdict> &r_v_verdicts, bool b_header, bool b_decodes, bool b_zero,
	size_t n_size)
{
	const std::vector<std::string> &r_v_names = r_v_VerifyFileNames();
	FUZZ_CHECK(r_v_verdicts.size() == r_v_names.size());
	for(size_t i = 0; i < r_v_verdicts.size(); ++ i) {
		const TFileVerdict &r_verdict = r_v_verdicts[i];
		FUZZ_CHECK(r_verdict.s_name == r_v_names[i]);
		FUZZ_CHECK(r_verdict.n_verdict != verdict_Missing);
		FUZZ_CHECK((r_verdict.n_verdict == verdict_Consistent) == r_verdict.s_reason.empty());
		if(!b_decodes)
			FUZZ_CHECK(r_verdict.n_verdict == verdict_Inconsistent);
		if(b_header && !b_decodes)
			FUZZ_CHECK(r_verdict.s_reason == "file is " + std::to_string(n_size) + " bytes, expected " +
				std::to_string(fuzz::n_run_file_size));
		if(!b_header)
			FUZZ_CHECK(r_verdict.s_reason.find("header") != std::string::npos);
		if(b_decodes && i < 2) // an empty image is consistent exactly when every pixel byte is zero
			FUZZ_CHECK((r_verdict.n_verdict == verdict_Consistent) == b_zero);
		const std::string s_line = s_FormatVerdict(r_verdict);
		FUZZ_CHECK(s_line == r_verdict.s_name + ((r_verdict.n_verdict == verdict_Consistent)? ": consistent" :
			": inconsistent: " + r_verdict.s_reason));
	}
}

void CheckJSON(const std::vector<TFileVerdict> &r_v_verdicts, const std::string &s_dir)
{
	std::vector<std::string> v_paths(r_v_verdicts.size());
	v_paths[2] = s_dir + "/\"quoted\"\\\n.tga";
	const nlohmann::json t_json = nlohmann::json::parse(s_VerdictsJSON(s_dir, r_v_verdicts, v_paths));
	FUZZ_CHECK(t_json.at("directory") == s_dir);
	const nlohmann::json &r_files = t_json.at("files");
	FUZZ_CHECK(r_files.size() == r_v_verdicts.size());
	for(size_t i = 0; i < r_v_verdicts.size(); ++ i) {
		const nlohmann::json &r_file = r_files.at(i);
		FUZZ_CHECK(r_file.at("name") == r_v_verdicts[i].s_name);
		FUZZ_CHECK(r_file.at("verdict") == p_s_VerdictWord(r_v_verdicts[i].n_verdict));
		if(r_v_verdicts[i].n_verdict == verdict_Inconsistent)
			FUZZ_CHECK(r_file.at("reason") == r_v_verdicts[i].s_reason);
		else
			FUZZ_CHECK(r_file.at("reason").is_null());
		FUZZ_CHECK((v_paths[i].empty())? r_file.at("expected").is_null() : r_file.at("expected") == v_paths[i]);
	}
}

/**
 * Expected pixels where they are known, and each passes its own check. The
 * noise and the solid colours do not depend on the input: they are encoded,
 * decoded and checked once, as a run of their own. The filter's expected
 * image, the same at both its names, is checked against the filter of the
 * clock as the verdicts check a filtered file (whatever the clock's own
 * verdict, which the verdicts above already judged).
 */
void CheckExpected(const std::map<std::string, TVerifyInput> &r_files, bool b_decodes)
{
	static bool b_fixed_checked = false;
	// kept from one execution to the next: an image-sized allocation of a
	// sanitizer's build maps fresh pages every time
	static TVerifyImage t_expected, t_filter_expected, t_clock;
	const std::vector<std::string> &r_v_names = r_v_VerifyFileNames();
	for(size_t i = 0; i < r_v_names.size(); ++ i) {
		const bool b_fixed = i == 2 || i == 4 || i == 5;
		if(b_fixed && b_fixed_checked)
			continue;
		TVerifyImage &r_expected = (i == 6)? t_filter_expected : t_expected;
		const bool b_known = b_ExpectedImage(r_v_names[i], r_files, r_expected);
		FUZZ_CHECK(b_known == (b_fixed || (b_decodes && i >= 6)));
		if(!b_known)
			continue;
		FUZZ_CHECK(r_expected.n_width == 256 && r_expected.n_height == 256);
		FUZZ_CHECK(r_expected.v_bgra.size() == 256 * 256 * 4);
		if(i == 7) {
			FUZZ_CHECK(r_expected.v_bgra == t_filter_expected.v_bgra);
			continue;
		}
		std::string s_reason;
		if(i == 6) {
			FUZZ_CHECK(b_DecodeTGA(r_files.at(r_v_names[3]), t_clock, s_reason));
			FUZZ_CHECK(b_CheckFiltered(r_expected, t_clock, s_reason));
			continue;
		}
		std::map<std::string, TVerifyInput> t_alone;
		t_alone[r_v_names[i]].v_bytes = v_EncodeTGA(r_expected);
		FUZZ_CHECK(v_VerifyFiles(t_alone)[i].n_verdict == verdict_Consistent);
	}
	b_fixed_checked = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t n_size)
{
	static const TRunDirectory t_dir;
	t_dir.Write(p_data, n_size);
	const std::map<std::string, TVerifyInput> t_files = t_ReadRunFiles(t_dir.s_dir);
	CheckRead(t_files, p_data, n_size);
	const bool b_header = fuzz::b_HasRunHeader(p_data, n_size);
	const bool b_decodes = b_header && n_size == fuzz::n_run_file_size;
	const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files);
	const bool b_zero = b_decodes && std::all_of(p_data + fuzz::n_run_header_size, p_data + n_size,
		[](uint8_t n_byte) { return n_byte == 0; });
	CheckVerdicts(v_verdicts, b_header, b_decodes, b_zero, n_size);
	CheckJSON(v_verdicts, t_dir.s_dir);
	CheckExpected(t_files, b_decodes);
	return 0;
}
