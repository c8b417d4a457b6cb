// The allocation-failure tests: run in a temporary working directory (the
// stages write their images there) and print the sweep summary at the end.
#include "tests/alloc/AllocSweep.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

/** A fresh working directory for the run, removed with its files afterwards. */
class CWorkingDirectory : public ::testing::Environment {
public:
	void SetUp() override
	{
		p_dir.reset(new CRunDirectory());
		ASSERT_FALSE(p_dir->s_dir.empty());
	}

	void TearDown() override
	{
		alloc::PrintSummary();
		p_dir.reset();
	}

private:
	std::unique_ptr<CRunDirectory> p_dir;
};

} // namespace

int main(int n_arg_num, char **p_arg_list)
{
	::testing::InitGoogleTest(&n_arg_num, p_arg_list);
	::testing::AddGlobalTestEnvironment(new CWorkingDirectory);
	return RUN_ALL_TESTS();
}
