/*
 * Runs a long random series of changes on a ListItemStore and on a plain vector of rows, then
 * compares the two. Inserts, erases and text changes are applied to both at the same index, so any
 * difference points at the store. After the mixed phase both are sorted by the same key, compared
 * again and emptied from the front.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "commctrl/ListItemStore.h"

namespace {

struct ModelRow {
    LPARAM lParam;
    std::u16string texts[3];
};

// The ASSERT macros return from this helper alone, so the caller carries on after a mismatch.
void ExpectSame(const ce::ListItemStore& store, const std::vector<ModelRow>& model) {
    ASSERT_EQ(store.Count(), static_cast<int>(model.size()));
    for (int i = 0; i < store.Count(); ++i) {
        const ModelRow& row = model[static_cast<std::size_t>(i)];
        ASSERT_EQ(store.At(i).lParam, row.lParam) << "row " << i;
        for (int sub = 0; sub < 3; ++sub) {
            ASSERT_EQ(std::u16string(store.Text(i, sub)), row.texts[sub]) << "row " << i;
        }
    }
}

// Inserts, erases, texts and sorts at random over thousands of rows, against a plain model.
TEST(ListItemStore, KeepsRowsInOrderThroughEveryChange) {
    // The fixed seed repeats the same steps on every run with a given standard library.
    std::mt19937 random(7);
    ce::ListItemStore store;
    std::vector<ModelRow> model;
    LPARAM next = 0;
    // The upper bound is included: pick(9) gives 0 to 9, and pick(count) can name the place after
    // the last row.
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(random);
    };
    for (int step = 0; step < 12000; ++step) {
        const std::size_t count = model.size();
        const int op = static_cast<int>(pick(9));
        // Of ten values, 0 to 4 insert, 5 and 6 erase, and 7 to 9 set a text. An empty model has
        // to insert, which also keeps count - 1 below from wrapping around.
        if (op <= 4 || count == 0) {
            // Mostly appends, some at the front and in between, across segment borders.
            std::size_t at = op <= 2 ? count : pick(count);
            ce::ListItemStore::Row row;
            row.lParam = next++;
            EXPECT_EQ(store.Insert(static_cast<int>(at), row), static_cast<int>(at));
            std::u16string text(1, u'행');
            text.append(pick(40), u'가');
            text += u"#";
            store.SetText(static_cast<int>(at), 0, text);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), {row.lParam, {text}});
        } else if (op <= 6) {
            std::size_t at = pick(count - 1);
            store.Erase(static_cast<int>(at));
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            std::size_t at = pick(count - 1);
            int sub = static_cast<int>(pick(2));
            // Lengths run from 0 to 70, so texts grow, shrink and become empty.
            std::u16string text(pick(70), static_cast<char16_t>(u'a' + step % 26));
            store.SetText(static_cast<int>(at), sub, text);
            model[at].texts[sub] = text;
        }
        // Compares after steps 3999, 7999 and 11999; the last is the final state of the loop.
        if (step % 4000 == 3999) {
            ExpectSame(store, model);
        }
    }
    // Inserts outnumber erases by about three steps in ten, so roughly 3600 rows remain.
    ASSERT_GT(model.size(), 3000u);
    // Stable: equal keys keep their order.
    auto key = [](LPARAM p) { return p % 5; };
    store.Sort([&](const ce::ListItemStore::Row& a, const ce::ListItemStore::Row& b) {
        return key(a.lParam) < key(b.lParam);
    });
    std::stable_sort(model.begin(), model.end(), [&](const ModelRow& a, const ModelRow& b) {
        return key(a.lParam) < key(b.lParam);
    });
    ExpectSame(store, model);
    while (!model.empty()) {
        store.Erase(0);
        model.erase(model.begin());
    }
    EXPECT_EQ(store.Count(), 0);
}

} // namespace
