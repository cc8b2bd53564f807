#pragma once
// The demonstration season in a test's program folder: the four files the
// build made once with terva_make_demo, copied in, and the register opened
// on them with the current season's sites.
namespace terva::test {

class TestProgram;

// False (with the test failed) when the files cannot be had.
bool UseDemoSeason(TestProgram& program);

}  // namespace terva::test
