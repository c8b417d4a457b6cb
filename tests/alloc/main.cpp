// The allocation-failure tests: run in a temporary working directory (the
// stages write their images there) and print the sweep summary at the end.
#include "tests/alloc/AllocSweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

/** A fresh working directory for the run, removed with its files afterwards. */
class CWorkingDirectory : public ::testing::Environment {
public:
	void SetUp() override
	{
		char p_s_name[] = "/tmp/kestrava-alloc-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(p_s_name));
		s_dir = p_s_name;
		ASSERT_EQ(0, chdir(s_dir.c_str()));
	}

	void TearDown() override
	{
		alloc::PrintSummary();
		if(s_dir.empty() || chdir("/") != 0)
			return;
		const int n_status = std::system(("rm -rf '" + s_dir + "'").c_str());
		if(n_status != 0)
			std::fprintf(stderr, "could not remove %s\n", s_dir.c_str());
	}

private:
	std::string s_dir;
};

} // namespace

int main(int n_arg_num, char **p_arg_list)
{
	::testing::InitGoogleTest(&n_arg_num, p_arg_list);
	::testing::AddGlobalTestEnvironment(new CWorkingDirectory);
	return RUN_ALL_TESTS();
}
