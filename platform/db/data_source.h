#pragma once
// Links a dataset to data-aware controls: tells them when the dataset opens or closes, scrolls,
// changes its rows or a field, and changes state, and asks them for pending edits before a post.
#include <functional>
#include <vector>

namespace korva::db {

class Query;
class Field;

// A data-aware control's end of the link. Every method has an empty default.
class DataLink {
public:
    virtual ~DataLink();
    virtual void active_changed() {}    // the dataset opened or closed
    virtual void dataset_changed() {}   // rows changed: opened, posted, deleted, cancelled
    virtual void dataset_scrolled() {}  // the current row moved
    virtual void record_changed(Field* field) { (void)field; }  // a field was assigned
    virtual void editing_changed() {}  // the state changed (browse, edit, insert)
    virtual void update_data() {}      // before a post: put the control's text in its field

    class DataSource* data_source() const {
        return source_;
    }

private:
    friend class DataSource;
    class DataSource* source_ = nullptr;
};

class DataSource {
public:
    explicit DataSource(Query* dataset = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    Query* dataset() const { return dataset_; }
    void set_dataset(Query* dataset);
    bool enabled = true;
    // A control's first keystroke puts a browsing dataset into edit state.
    bool auto_edit = true;

    void add_link(DataLink* link);
    void remove_link(DataLink* link);
    const std::vector<DataLink*>& links() const { return links_; }

    // Edit state for a control about to change a field (when auto_edit allows it).
    // Returns whether the dataset is now in edit or insert state.
    bool edit();

    // Events as the screens bind them.
    std::function<void(DataSource&, Field*)> on_data_change;  // scroll, rows, a field
    std::function<void(DataSource&)> on_state_change;
    std::function<void(DataSource&)> on_update_data;

    // Called by the dataset.
    void notify_active();
    void notify_changed();
    void notify_scrolled();
    void notify_field(Field* field);
    void notify_state();
    void notify_update_data();
    void dataset_destroyed();

private:
    Query* dataset_ = nullptr;
    std::vector<DataLink*> links_;
};

}  // namespace korva::db
