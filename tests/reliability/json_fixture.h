#pragma once

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <Eigen/Core>

#include <optional>
#include <string>
#include <vector>

// Reading the JSON fixtures the reference scripts write (jsonlite): numbers arrive as text and are
// read back with strtod, arrays are children without names.
namespace reliability_fixtures {

using Json = boost::property_tree::ptree;

inline Json ReadJson(const std::string& path) {
  Json json;
  boost::property_tree::read_json(path, json);
  return json;
}

inline double Number(const Json& json) {
  return std::stod(json.data());
}

inline double Number(const Json& json, const std::string& key) {
  return Number(json.get_child(key));
}

inline std::vector<double> Numbers(const Json& json) {
  std::vector<double> values;
  for (const auto& entry : json)
    values.push_back(Number(entry.second));
  return values;
}

inline std::vector<double> Numbers(const Json& json, const std::string& key) {
  return Numbers(json.get_child(key));
}

// A number, or null (which the JSON reader keeps as the text "null").
inline std::optional<double> OptionalNumber(const Json& json) {
  if (json.data() == "null") return std::nullopt;
  return Number(json);
}

inline std::vector<std::optional<double>> OptionalNumbers(const Json& json, const std::string& key) {
  std::vector<std::optional<double>> values;
  for (const auto& entry : json.get_child(key))
    values.push_back(OptionalNumber(entry.second));
  return values;
}

inline Eigen::MatrixXd Matrix(const Json& json, const std::string& key) {
  std::vector<std::vector<double>> rows;
  for (const auto& row : json.get_child(key))
    rows.push_back(Numbers(row.second));
  Eigen::MatrixXd matrix(rows.size(), rows.empty() ? 0 : rows.front().size());
  for (Eigen::Index i = 0; i < matrix.rows(); ++i)
    for (Eigen::Index j = 0; j < matrix.cols(); ++j)
      matrix(i, j) = rows[i].at(j);
  return matrix;
}

} // namespace reliability_fixtures
