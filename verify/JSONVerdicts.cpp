// The JSON form of the verdicts, see JSONVerdicts.h.
#include "verify/JSONVerdicts.h"

#include <nlohmann/json.hpp>

// Builds one object per verdict, then wraps the array with the directory and prints it indented by
// two spaces. The array is created explicitly, so no verdicts give [] and not null.
std::string s_VerdictsJSON(const std::string &s_dir, const std::vector<TFileVerdict> &r_v_verdicts,
	const std::vector<std::string> &r_v_expected_paths)
{
	// ordered: the keys come out in the order of the description
	nlohmann::ordered_json t_files = nlohmann::ordered_json::array();
	for(size_t i = 0; i < r_v_verdicts.size(); ++ i) {
		const TFileVerdict &r_verdict = r_v_verdicts[i];
		// The paths may be fewer than the verdicts; entries past their end get null.
		const bool b_expected = i < r_v_expected_paths.size() && !r_v_expected_paths[i].empty();
		nlohmann::ordered_json t_file;
		t_file["name"] = r_verdict.s_name;
		t_file["verdict"] = p_s_VerdictWord(r_verdict.n_verdict);
		const bool b_reason = r_verdict.n_verdict == verdict_Inconsistent || r_verdict.n_verdict == verdict_Left;
		// A default-constructed value is JSON null.
		t_file["reason"] = (b_reason)?
			nlohmann::ordered_json(r_verdict.s_reason) : nlohmann::ordered_json();
		t_file["expected"] = (b_expected)? nlohmann::ordered_json(r_v_expected_paths[i]) :
			nlohmann::ordered_json();
		t_files.push_back(std::move(t_file));
	}
	nlohmann::ordered_json t_object;
	t_object["directory"] = s_dir;
	t_object["files"] = std::move(t_files);
	// With the default handler dump would throw on invalid UTF-8.
	return t_object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
