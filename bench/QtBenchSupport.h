// What the GUI benchmarks share: the rows of a search, taps, a watch on paints, medians.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Windows.h"
#include "lookup/CPostalFile.h"
#include "mfc/Afx.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A window that takes the rows CPostalFile::Search gives a list, and hands them on, so a
// list that is not a list view gets the rows of the very same search.
class RowSink {
  public:
    using OnRow = std::function<void(int index, LPCTSTR text)>;
    using OnText = std::function<void(int index, int subItem, LPCTSTR text)>;

    RowSink(OnRow onRow, OnText onText) : m_onRow(std::move(onRow)), m_onText(std::move(onText)) {
        static ATOM atom = 0;
        if (atom == 0) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = &RowSink::WndProc;
            wc.lpszClassName = u"PosviaBenchRowSink";
            atom = RegisterClassW(&wc);
        }
        m_hwnd = CreateWindowExW(0, u"PosviaBenchRowSink", u"", WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                                 NULL, NULL);
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_list.Attach(m_hwnd);
    }
    ~RowSink() {
        m_list.Detach();
        DestroyWindow(m_hwnd);
    }
    RowSink(const RowSink&) = delete;
    RowSink& operator=(const RowSink&) = delete;

    CListCtrl& List() { return m_list; }
    int Count() const { return m_count; }
    void Reset() { m_count = 0; }

  private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<RowSink*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self != nullptr && msg == LVM_INSERTITEMW) {
            const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
            int index = std::clamp(item->iItem, 0, self->m_count);
            self->m_onRow(index, item->pszText);
            return self->m_count++;
        }
        if (self != nullptr && msg == LVM_SETITEMTEXTW) {
            const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
            self->m_onText(static_cast<int>(wParam), item->iSubItem, item->pszText);
            return TRUE;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    OnRow m_onRow;
    OnText m_onText;
    HWND m_hwnd = NULL;
    CListCtrl m_list;
    int m_count = 0;
};

struct Row {
    std::u16string code;
    std::u16string address;
};

// The rows CPostalFile::Search lists for a query, in file order.
inline std::vector<Row> SearchRows(LPCTSTR cePath, LPCTSTR query) {
    std::vector<Row> rows;
    RowSink sink(
        [&](int index, LPCTSTR text) {
            rows.insert(rows.begin() + index, Row{text, u""});
        },
        [&](int index, int subItem, LPCTSTR text) {
            if (subItem == 1 && index >= 0 && index < int(rows.size())) {
                rows[static_cast<std::size_t>(index)].address = text;
            }
        });
    CPostalFile file(cePath);
    file.Search(sink.List(), query);
    return rows;
}

// A tap as the user gives it: press and release on the widget under the point.
inline void Tap(QWidget* top, QPoint at) {
    QWidget* target = top->childAt(at);
    if (target == nullptr) {
        target = top;
    }
    QPointF local = target->mapFrom(top, at);
    QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Notices paints of one widget and the widgets inside it, and tells when the first paint
// pass that meets a condition has ended (the event that held the pass has returned).
class PaintWatchApp : public QApplication {
  public:
    PaintWatchApp(int& argc, char** argv) : QApplication(argc, argv) {}

    // Watches paints of `root` and its children but not those inside `except`; `ready` is
    // asked at the start of each such paint. `done` gets the start of the first matching
    // paint and the end of its pass.
    void Watch(QWidget* root, QWidget* except, std::function<bool()> ready,
               std::function<void(Clock::time_point, Clock::time_point)> done) {
        m_root = root;
        m_except = except;
        m_ready = std::move(ready);
        m_done = std::move(done);
        m_seen = false;
        m_finishing = false;
    }

    bool notify(QObject* receiver, QEvent* event) override {
        bool watched = m_root != nullptr && event->type() == QEvent::Paint &&
                       receiver->isWidgetType() && Inside(static_cast<QWidget*>(receiver));
        if (watched && !m_seen && m_ready()) {
            m_seen = true;
            m_paintStart = Clock::now();
        }
        bool result = QApplication::notify(receiver, event);
        if (watched && m_seen) {
            m_paintEnd = Clock::now();
            if (!m_finishing) {
                // Paints of the same pass come before this; the pass is over when it runs.
                m_finishing = true;
                QMetaObject::invokeMethod(
                    this, [this] { Finish(); }, Qt::QueuedConnection);
            }
        }
        return result;
    }

  private:
    bool Inside(const QWidget* widget) const {
        for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
            if (w == m_except) {
                return false;
            }
            if (w == m_root) {
                return true;
            }
        }
        return false;
    }
    void Finish() {
        auto done = std::move(m_done);
        m_root = nullptr;
        m_except = nullptr;
        m_ready = nullptr;
        m_finishing = false;
        if (done) {
            done(m_paintStart, m_paintEnd);
        }
    }

    QWidget* m_root = nullptr;
    QWidget* m_except = nullptr;
    std::function<bool()> m_ready;
    std::function<void(Clock::time_point, Clock::time_point)> m_done;
    bool m_seen = false;
    bool m_finishing = false;
    Clock::time_point m_paintStart;
    Clock::time_point m_paintEnd;
};

inline void PrintHeader(const char* title, int runs) {
    std::printf("\n%s (median of %d runs)\n", title, runs);
    std::printf("%-34s %12s %12s %8s\n", "step", "ours ms", "QTreeWidget", "ratio");
}

inline void PrintRow(const char* step, double ours, double peer) {
    std::printf("%-34s %12.2f %12.2f %8.2f\n", step, ours, peer, peer > 0 ? ours / peer : 0.0);
}

} // namespace bench
