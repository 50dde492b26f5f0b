#pragma once
// The datasets of a checked bank opened the way the program opens them (OtworzBazy, the task
// dataset with all rows fetched); prints the row count of each. False when opening failed.
namespace pyt::bank { class TFrData; }
bool openDatasetsReport(pyt::bank::TFrData &data);
