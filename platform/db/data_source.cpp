/*
 * Passes a dataset's events on to the links registered with a source, then to the source's own
 * callback. Source and links point at each other, and whichever goes first clears the other's
 * pointer. The dataset calls the notify methods; controls come the other way through edit().
 */
#include "platform/db/data_source.h"

#include <algorithm>

#include "platform/db/query.h"

namespace korva::db {

DataLink::~DataLink() {
    if (source_) source_->remove_link(this);
}

DataSource::DataSource(Query* dataset) {
    set_dataset(dataset);
}

DataSource::~DataSource() {
    if (dataset_) dataset_->detach_source(this);
    for (DataLink* l : links_)
        l->source_ = nullptr;
}

// The old dataset lets go before the new one is attached, and links are told even when the new one
// is null. Setting the same dataset again does nothing.
void DataSource::set_dataset(Query* dataset) {
    if (dataset == dataset_) return;
    if (dataset_) dataset_->detach_source(this);
    dataset_ = dataset;
    if (dataset_) dataset_->attach_source(this);
    notify_active();
}

// A link has one source at a time, so it leaves its former one first.
void DataSource::add_link(DataLink* link) {
    if (link->source_ == this) return;
    if (link->source_) link->source_->remove_link(link);
    link->source_ = this;
    links_.push_back(link);
}

void DataSource::remove_link(DataLink* link) {
    std::erase(links_, link);
    if (link->source_ == this) link->source_ = nullptr;
}

bool DataSource::edit() {
    if (!dataset_ || !dataset_->active()) return false;
    auto st = dataset_->state();
    if (st == DataSetState::Edit || st == DataSetState::Insert) return true;
    if (!auto_edit) return false;
    dataset_->edit();
    // The state is read again because the call alone does not prove that editing began.
    st = dataset_->state();
    return st == DataSetState::Edit || st == DataSetState::Insert;
}

namespace {

// Links may remove themselves while told: walk a copy, skipping those gone.
template <class F>
void each_link(bool enabled, const std::vector<DataLink*>& links, F f) {
    if (!enabled) return;
    auto copy = links;
    for (DataLink* l : copy)
        if (std::find(links.begin(), links.end(), l) != links.end()) f(l);
}

}  // namespace

void DataSource::notify_active() {
    each_link(enabled, links_, [&](DataLink* l) { l->active_changed(); });
    // enabled is read afresh, since a link may have switched it off while being told.
    if (enabled && on_state_change) on_state_change(*this);
}

void DataSource::notify_changed() {
    each_link(enabled, links_, [&](DataLink* l) { l->dataset_changed(); });
    if (enabled && on_data_change) on_data_change(*this, nullptr);
}

void DataSource::notify_scrolled() {
    each_link(enabled, links_, [&](DataLink* l) { l->dataset_scrolled(); });
    if (enabled && on_data_change) on_data_change(*this, nullptr);
}

void DataSource::notify_field(Field* field) {
    each_link(enabled, links_, [&](DataLink* l) { l->record_changed(field); });
    if (enabled && on_data_change) on_data_change(*this, field);
}

void DataSource::notify_state() {
    each_link(enabled, links_, [&](DataLink* l) { l->editing_changed(); });
    if (enabled && on_state_change) on_state_change(*this);
}

void DataSource::notify_update_data() {
    each_link(enabled, links_, [&](DataLink* l) { l->update_data(); });
    if (enabled && on_update_data) on_update_data(*this);
}

void DataSource::dataset_destroyed() {
    // Cleared first, so links that ask for the dataset while being told find null; detach_source
    // is not called on an object being destroyed.
    dataset_ = nullptr;
    auto links = links_;
    for (DataLink* l : links)
        l->active_changed();
}

}  // namespace korva::db
