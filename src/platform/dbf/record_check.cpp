#include "dbf/record_check.h"

#include <algorithm>

#include "dbf/memo_file.h"
#include "dbf/table.h"

namespace db {

std::vector<RecordFault> check_records(Table& t, bool mend) {
    t.flush();
    DbfFile& data = t.data_file();
    const long count = t.reccount();
    std::vector<char> rec(std::size_t(data.record_len()));
    std::vector<RecordFault> faults;
    for (long r = 1; r <= count; ++r) {
        data.read_record(r, rec.data());
        RecordFault f;
        f.recno = r;
        f.flag = rec[0];
        for (const Field& fd : data.fields()) {
            std::string_view v(rec.data() + fd.offset, std::size_t(fd.len));
            if (fd.type == 'M' && !memo_ref_is_number(v)) f.memo_fields.push_back(fd.name);
            if (v.find('\0') != std::string_view::npos) f.nul_fields.push_back(fd.name);
        }
        const bool odd_flag = f.flag != ' ' && f.flag != '*';
        if (!odd_flag && f.nul_fields.empty() && f.memo_fields.empty()) continue;
        if (mend && (odd_flag || !f.nul_fields.empty())) {
            // a reader that takes 0x1A at a record's start for the end of the data would
            // miss this record and every one after it
            if (odd_flag) rec[0] = ' ';
            std::replace(rec.begin(), rec.end(), '\0', ' ');
            data.write_record(r, rec.data());
        }
        faults.push_back(std::move(f));
    }
    if (mend) data.flush();
    t.go_top();  // the current record is read anew
    return faults;
}

}  // namespace db
