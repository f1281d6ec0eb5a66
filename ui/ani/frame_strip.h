#pragma once
// The strip beside the canvas that lists the steps of an animated cursor (one row per step:
// the frame's thumbnail and "3: frame 2, 100 ms"), with Play and the selected step's time. It
// holds no document: the window hands it the steps and acts on its requests. A file may list
// millions of steps of a few frames, so rows are made only as they are shown and each frame's
// thumbnail is made once.

#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <map>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QSpinBox;

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

struct FrameStripSteps {
    std::vector<QImage> thumbnails; // each frame's current image, any format
    std::vector<int> frames;        // the frame each step shows, from 0
    std::vector<int> ms;            // how long each step lasts
};

class StepListModel;

class FrameStrip : public QWidget {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("FrameStrip");

    explicit FrameStrip(QWidget* parent = nullptr);

    // Replaces the list; `current` is the highlighted step.
    void setSteps(FrameStripSteps steps, int current);
    // New pixels for every step showing `frame` while it is drawn on.
    void updateThumbnail(int frame, const QImage& thumbnail);
    void setPlaying(bool playing);
    void applyLanguage(const i18n::LanguagePack& pack);
    // Every key the strip reads from its language section.
    static QStringList languageKeys();

    int count() const;
    int current() const;
    // Makes a step current as a click on its row does.
    void setCurrent(int step);
    // A row's text: "3: frame 2, 100 ms".
    QString stepText(int step) const;

    QListView* list = nullptr;
    QPushButton* playButton = nullptr;
    QSpinBox* duration = nullptr;

signals:
    void stepRequested(int step);
    void durationRequested(int step, int ms);
    void playToggled(bool play);

private:
    QString text(const char* key, const char* english) const;

    QLabel* m_title = nullptr;
    QLabel* m_durationLabel = nullptr;
    StepListModel* m_model = nullptr;
    FrameStripSteps m_steps;
    std::vector<QIcon> m_icons; // one a frame
    std::map<QString, QString> m_texts;
    bool m_filling = false; // the list or spin box is being set, not changed by the user
};

} // namespace vrem::ui
