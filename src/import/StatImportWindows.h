#pragma once
// The statistics import with its windows: the shared date picker, TFormsepa (made for each run),
// the history window TFrmAddHist (made once) and the progress window TFormstop. The task editor
// derives from it and overrides the hooks that touch the editor (storeCurrentTask, showTask,
// setDataHistorii, finished — calling this one's finished first):
//
//   class EditorImport : public pyt::import::StatImportWindows {
//       using StatImportWindows::StatImportWindows;
//       void showTask(int id, bool all) override { … locate id in QueryZB … }
//       void finished(bool stored) override { StatImportWindows::finished(stored); HSrednie… }
//   };
//   EditorImport imp(*FrData, this);
//   imp.SpeedstatystClick();   // SpeedstatystClick of the editor (ToolButton4)
#include "StatImport.h"
#include <QPointer>

class QWidget;
class TFrmAddHist;
class TFormstop;

namespace pyt::bank { class TFrData; }

namespace pyt::import {

class StatImportWindows : public StatImportHost {
public:
    explicit StatImportWindows(bank::TFrData &data, QWidget *parent = nullptr);
    ~StatImportWindows() override;

    // The whole run: the open dialog in the folder of a local bank, then the import and its
    // closing message.
    StatImportResult SpeedstatystClick();

    std::optional<QDate> askDate(const QDate &today) override;
    std::optional<QChar> askSeparator(QChar detected) override;
    EntryAnswer askEntry(const tasks::HistoryEntry &proposed, tasks::HistoryEntry &accepted) override;
    void startAll(int maximum) override;
    void step() override;
    void finished(bool stored) override;

    TFrmAddHist &historyWindow();
    TFormstop *progressWindow() const { return m_progress; }

protected:
    bank::TFrData &m_data;
    QWidget *m_parent;

private:
    TFrmAddHist *m_history = nullptr;
    QPointer<TFormstop> m_progress;
};

}
