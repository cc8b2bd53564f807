/*
 * Takes a prediction object from the makePredict hook and shows that it looks up the current site
 * at each run: without a source it refuses, and with one the same object predicts.
 */
#include "predict/predict_fixture.h"

namespace terva {
void WirePredictLayer();
}

namespace terva::test {
namespace {

using PredictWiring = ProgramTest;

TEST_F(PredictWiring, StoresOwnAPredictionObjectThatReadsTheCurrentSite) {
    WirePredictLayer();
    ASSERT_TRUE(ReadingsHooks().makePredict);
    auto made = ReadingsHooks().makePredict();
    auto* predict = dynamic_cast<CPredict*>(made.get());
    ASSERT_NE(predict, nullptr);

    std::string status;
    predict->SetParent([&](const std::string& s) { status = s; });
    SetPredictionInputsSource(nullptr);
    EXPECT_FALSE(predict->DoPredictions());
    EXPECT_EQ(status.rfind("Cannot calculate predictions: ", 0), 0u);

    FakePredictionInputs site;
    SetPredictionInputsSource([&] { return &site; });
    EXPECT_TRUE(predict->DoPredictions());
    EXPECT_EQ(predict->SiteID(), 7);
    // The source hands out the address of the local site, so it is removed before site goes out of
    // scope.
    SetPredictionInputsSource(nullptr);
}

}  // namespace
}  // namespace terva::test
