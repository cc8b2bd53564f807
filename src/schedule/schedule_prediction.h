#pragma once
// A schedule row's own prediction: its extra rows, the inputs that read
// the current site and those rows, and the prediction run on them. Every
// row keeps one, so drawing a row never disturbs another's results.
#include <optional>

#include "predict/predict.h"
#include "predict/site_prediction_inputs.h"
#include "readings/extra/readings_extra.h"
#include "seasons/sites/sites.h"

namespace terva {

// The current site's inputs, with the extra rows taken from the row rather
// than from a readings store.
class ScheduleRowInputs : public CSitePredictionInputs {
public:
    explicit ScheduleRowInputs(CReadingsExtra& extra) : extra_(extra) {}
    bool CalculateAllExtras() override;
    double ExtraValue(int series, double date) override { return extra_.YValueByDate(series, date); }
    void ExtraValues(int series, const double* dates, int count, double* values) override {
        for (int i = 0; i < count; ++i) values[i] = extra_.YValueByDate(series, dates[i]);
    }
    double ExtraAggregate(int series, double date, double days) override {
        return extra_.YValueAggregateByDate(series, date, days, 2);
    }
    // The row worked its extra rows out just now (messages is the count of
    // messages before): the run's next working out may take them as they are.
    void ExtrasCalculated(int messages);
    void ForgetExtras() { calculated_.reset(); }

private:
    struct Mark {
        int messages = 0;
        CSites::RecordStamp record;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    static Mark Now();

    CReadingsExtra& extra_;
    std::optional<Mark> calculated_;
};

class RecordPrediction {
public:
    // A row reads only the schedule prediction: the other three are let go
    // after each run, so a season's rows do not hold four runs a site.
    RecordPrediction() : inputs_(Extra), Predict(&inputs_) { Predict.KeepScheduleOnly(true); }
    RecordPrediction(const RecordPrediction&) = delete;
    RecordPrediction& operator=(const RecordPrediction&) = delete;

    // The run, on extra rows worked out just now (messages as above).
    bool PredictOnExtras(int messages) {
        inputs_.ExtrasCalculated(messages);
        const bool ok = Predict.DoPredictions();
        inputs_.ForgetExtras();
        return ok;
    }

    CReadingsExtra Extra;

private:
    ScheduleRowInputs inputs_;

public:
    CPredict Predict;
};

}  // namespace terva
