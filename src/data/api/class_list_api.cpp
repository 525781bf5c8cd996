/*
 * Fetches the class list by two routes that share one table name, path and failure text: gathered
 * whole, or passed on batch by batch.
 */
#include "data/api/class_list_api.h"

#include "data/api/school_api.h"

QCoro::Task<RecordList<ClassListModel>> ClassListApi::fetchClassList()
{
    return SchoolApi::fetchList<ClassListModel>("class_list", "//apis/api_class_list/get_all",
                                                "Failed to fetch class list");
}

QCoro::Task<SchoolApi::FetchedList> ClassListApi::fetchClassList(RecordReceiver<ClassListModel> &receiver)
{
    // The task keeps a reference to receiver, which must outlive it.
    return SchoolApi::fetchListInto<ClassListModel>("class_list", "//apis/api_class_list/get_all",
                                                    "Failed to fetch class list", receiver);
}
