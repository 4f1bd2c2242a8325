-- A counter every edit of the user's data moves, so the automatic backup before
-- logout can tell "nothing changed" from "only protocols, documents or other tables
-- the activity time does not cover changed". The backup catalogue itself and the
-- public holidays fetched from the server do not count as edits.
CREATE TABLE IF NOT EXISTS `data_change_counter` (
  `id` integer PRIMARY KEY NOT NULL CHECK (`id` = 1),
  `value` integer NOT NULL DEFAULT 0
);
--> statement-breakpoint
INSERT OR IGNORE INTO `data_change_counter` (`id`, `value`) VALUES (1, 0);
--> statement-breakpoint
ALTER TABLE `user_backups` ADD `snapshot_change_count` integer;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_categories_count_ins` AFTER INSERT ON `account_element_categories` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_categories_count_upd` AFTER UPDATE ON `account_element_categories` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_categories_count_del` AFTER DELETE ON `account_element_categories` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_events_count_ins` AFTER INSERT ON `account_element_events` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_events_count_upd` AFTER UPDATE ON `account_element_events` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_events_count_del` AFTER DELETE ON `account_element_events` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_other_parties_count_ins` AFTER INSERT ON `account_element_other_parties` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_other_parties_count_upd` AFTER UPDATE ON `account_element_other_parties` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_other_parties_count_del` AFTER DELETE ON `account_element_other_parties` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_parties_count_ins` AFTER INSERT ON `account_element_parties` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_parties_count_upd` AFTER UPDATE ON `account_element_parties` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_parties_count_del` AFTER DELETE ON `account_element_parties` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_preset_snapshots_count_ins` AFTER INSERT ON `account_element_preset_snapshots` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_preset_snapshots_count_upd` AFTER UPDATE ON `account_element_preset_snapshots` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_preset_snapshots_count_del` AFTER DELETE ON `account_element_preset_snapshots` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_services_count_ins` AFTER INSERT ON `account_element_services` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_services_count_upd` AFTER UPDATE ON `account_element_services` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_element_services_count_del` AFTER DELETE ON `account_element_services` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_elements_count_ins` AFTER INSERT ON `account_elements` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_elements_count_upd` AFTER UPDATE ON `account_elements` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `account_elements_count_del` AFTER DELETE ON `account_elements` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `bill_code_formats_count_ins` AFTER INSERT ON `bill_code_formats` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `bill_code_formats_count_upd` AFTER UPDATE ON `bill_code_formats` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `bill_code_formats_count_del` AFTER DELETE ON `bill_code_formats` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `bill_code_sequences_count_ins` AFTER INSERT ON `bill_code_sequences` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `bill_code_sequences_count_upd` AFTER UPDATE ON `bill_code_sequences` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `bill_code_sequences_count_del` AFTER DELETE ON `bill_code_sequences` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `billing_accounts_count_ins` AFTER INSERT ON `billing_accounts` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `billing_accounts_count_upd` AFTER UPDATE ON `billing_accounts` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `billing_accounts_count_del` AFTER DELETE ON `billing_accounts` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `calendar_appointments_count_ins` AFTER INSERT ON `calendar_appointments` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `calendar_appointments_count_upd` AFTER UPDATE ON `calendar_appointments` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `calendar_appointments_count_del` AFTER DELETE ON `calendar_appointments` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `cash_register_invoices_count_ins` AFTER INSERT ON `cash_register_invoices` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `cash_register_invoices_count_upd` AFTER UPDATE ON `cash_register_invoices` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `cash_register_invoices_count_del` AFTER DELETE ON `cash_register_invoices` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `coverage_grant_count_ins` AFTER INSERT ON `coverage_grant` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `coverage_grant_count_upd` AFTER UPDATE ON `coverage_grant` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `coverage_grant_count_del` AFTER DELETE ON `coverage_grant` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `coverage_provider_count_ins` AFTER INSERT ON `coverage_provider` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `coverage_provider_count_upd` AFTER UPDATE ON `coverage_provider` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `coverage_provider_count_del` AFTER DELETE ON `coverage_provider` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `diagnostic_code_system_count_ins` AFTER INSERT ON `diagnostic_code_system` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `diagnostic_code_system_count_upd` AFTER UPDATE ON `diagnostic_code_system` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `diagnostic_code_system_count_del` AFTER DELETE ON `diagnostic_code_system` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `diagnostic_codes_count_ins` AFTER INSERT ON `diagnostic_codes` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `diagnostic_codes_count_upd` AFTER UPDATE ON `diagnostic_codes` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `diagnostic_codes_count_del` AFTER DELETE ON `diagnostic_codes` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `editor_content_versions_count_ins` AFTER INSERT ON `editor_content_versions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `editor_content_versions_count_upd` AFTER UPDATE ON `editor_content_versions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `editor_content_versions_count_del` AFTER DELETE ON `editor_content_versions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `editor_contents_count_ins` AFTER INSERT ON `editor_contents` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `editor_contents_count_upd` AFTER UPDATE ON `editor_contents` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `editor_contents_count_del` AFTER DELETE ON `editor_contents` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `editor_templates_count_ins` AFTER INSERT ON `editor_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `editor_templates_count_upd` AFTER UPDATE ON `editor_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `editor_templates_count_del` AFTER DELETE ON `editor_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `export_presets_count_ins` AFTER INSERT ON `export_presets` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `export_presets_count_upd` AFTER UPDATE ON `export_presets` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `export_presets_count_del` AFTER DELETE ON `export_presets` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `export_templates_count_ins` AFTER INSERT ON `export_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `export_templates_count_upd` AFTER UPDATE ON `export_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `export_templates_count_del` AFTER DELETE ON `export_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `feature_toggles_count_ins` AFTER INSERT ON `feature_toggles` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `feature_toggles_count_upd` AFTER UPDATE ON `feature_toggles` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `feature_toggles_count_del` AFTER DELETE ON `feature_toggles` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `files_metadata_count_ins` AFTER INSERT ON `files_metadata` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `files_metadata_count_upd` AFTER UPDATE ON `files_metadata` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `files_metadata_count_del` AFTER DELETE ON `files_metadata` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `invoice_email_settings_count_ins` AFTER INSERT ON `invoice_email_settings` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `invoice_email_settings_count_upd` AFTER UPDATE ON `invoice_email_settings` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `invoice_email_settings_count_del` AFTER DELETE ON `invoice_email_settings` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_diagnostics_count_ins` AFTER INSERT ON `profile_diagnostics` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_diagnostics_count_upd` AFTER UPDATE ON `profile_diagnostics` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_diagnostics_count_del` AFTER DELETE ON `profile_diagnostics` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_events_count_ins` AFTER INSERT ON `profile_events` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_events_count_upd` AFTER UPDATE ON `profile_events` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_events_count_del` AFTER DELETE ON `profile_events` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_goals_count_ins` AFTER INSERT ON `profile_goals` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_goals_count_upd` AFTER UPDATE ON `profile_goals` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_goals_count_del` AFTER DELETE ON `profile_goals` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_medical_history_count_ins` AFTER INSERT ON `profile_medical_history` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_medical_history_count_upd` AFTER UPDATE ON `profile_medical_history` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_medical_history_count_del` AFTER DELETE ON `profile_medical_history` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_medications_count_ins` AFTER INSERT ON `profile_medications` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_medications_count_upd` AFTER UPDATE ON `profile_medications` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_medications_count_del` AFTER DELETE ON `profile_medications` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_metric_templates_count_ins` AFTER INSERT ON `profile_metric_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_metric_templates_count_upd` AFTER UPDATE ON `profile_metric_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_metric_templates_count_del` AFTER DELETE ON `profile_metric_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_metrics_count_ins` AFTER INSERT ON `profile_metrics` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_metrics_count_upd` AFTER UPDATE ON `profile_metrics` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_metrics_count_del` AFTER DELETE ON `profile_metrics` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_templates_count_ins` AFTER INSERT ON `profile_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_templates_count_upd` AFTER UPDATE ON `profile_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profile_templates_count_del` AFTER DELETE ON `profile_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profiles_count_ins` AFTER INSERT ON `profiles` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profiles_count_upd` AFTER UPDATE ON `profiles` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `profiles_count_del` AFTER DELETE ON `profiles` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_additional_catalog_count_ins` AFTER INSERT ON `service_additional_catalog` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_additional_catalog_count_upd` AFTER UPDATE ON `service_additional_catalog` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_additional_catalog_count_del` AFTER DELETE ON `service_additional_catalog` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_main_catalog_count_ins` AFTER INSERT ON `service_main_catalog` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_main_catalog_count_upd` AFTER UPDATE ON `service_main_catalog` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_main_catalog_count_del` AFTER DELETE ON `service_main_catalog` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_template_additional_services_count_ins` AFTER INSERT ON `service_template_additional_services` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_template_additional_services_count_upd` AFTER UPDATE ON `service_template_additional_services` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_template_additional_services_count_del` AFTER DELETE ON `service_template_additional_services` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_template_main_service_count_ins` AFTER INSERT ON `service_template_main_service` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_template_main_service_count_upd` AFTER UPDATE ON `service_template_main_service` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_template_main_service_count_del` AFTER DELETE ON `service_template_main_service` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_templates_count_ins` AFTER INSERT ON `service_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_templates_count_upd` AFTER UPDATE ON `service_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `service_templates_count_del` AFTER DELETE ON `service_templates` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_coverage_provider_count_ins` AFTER INSERT ON `session_coverage_provider` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_coverage_provider_count_upd` AFTER UPDATE ON `session_coverage_provider` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_coverage_provider_count_del` AFTER DELETE ON `session_coverage_provider` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_events_count_ins` AFTER INSERT ON `session_events` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_events_count_upd` AFTER UPDATE ON `session_events` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_events_count_del` AFTER DELETE ON `session_events` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_goals_count_ins` AFTER INSERT ON `session_goals` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_goals_count_upd` AFTER UPDATE ON `session_goals` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_goals_count_del` AFTER DELETE ON `session_goals` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_metric_values_count_ins` AFTER INSERT ON `session_metric_values` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_metric_values_count_upd` AFTER UPDATE ON `session_metric_values` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_metric_values_count_del` AFTER DELETE ON `session_metric_values` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_service_additional_count_ins` AFTER INSERT ON `session_service_additional` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_service_additional_count_upd` AFTER UPDATE ON `session_service_additional` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_service_additional_count_del` AFTER DELETE ON `session_service_additional` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_service_main_count_ins` AFTER INSERT ON `session_service_main` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_service_main_count_upd` AFTER UPDATE ON `session_service_main` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `session_service_main_count_del` AFTER DELETE ON `session_service_main` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `sessions_count_ins` AFTER INSERT ON `sessions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `sessions_count_upd` AFTER UPDATE ON `sessions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `sessions_count_del` AFTER DELETE ON `sessions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervision_group_members_count_ins` AFTER INSERT ON `supervision_group_members` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervision_group_members_count_upd` AFTER UPDATE ON `supervision_group_members` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervision_group_members_count_del` AFTER DELETE ON `supervision_group_members` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervision_sessions_count_ins` AFTER INSERT ON `supervision_sessions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervision_sessions_count_upd` AFTER UPDATE ON `supervision_sessions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervision_sessions_count_del` AFTER DELETE ON `supervision_sessions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervision_settings_count_ins` AFTER INSERT ON `supervision_settings` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervision_settings_count_upd` AFTER UPDATE ON `supervision_settings` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervision_settings_count_del` AFTER DELETE ON `supervision_settings` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervisions_count_ins` AFTER INSERT ON `supervisions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervisions_count_upd` AFTER UPDATE ON `supervisions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `supervisions_count_del` AFTER DELETE ON `supervisions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_autofill_suggestions_count_ins` AFTER INSERT ON `user_autofill_suggestions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_autofill_suggestions_count_upd` AFTER UPDATE ON `user_autofill_suggestions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_autofill_suggestions_count_del` AFTER DELETE ON `user_autofill_suggestions` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_notes_count_ins` AFTER INSERT ON `user_notes` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_notes_count_upd` AFTER UPDATE ON `user_notes` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_notes_count_del` AFTER DELETE ON `user_notes` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_preferences_count_ins` AFTER INSERT ON `user_preferences` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_preferences_count_upd` AFTER UPDATE ON `user_preferences` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_preferences_count_del` AFTER DELETE ON `user_preferences` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_visual_settings_count_ins` AFTER INSERT ON `user_visual_settings` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_visual_settings_count_upd` AFTER UPDATE ON `user_visual_settings` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `user_visual_settings_count_del` AFTER DELETE ON `user_visual_settings` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `users_count_ins` AFTER INSERT ON `users` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `users_count_upd` AFTER UPDATE ON `users` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
--> statement-breakpoint
CREATE TRIGGER IF NOT EXISTS `users_count_del` AFTER DELETE ON `users` BEGIN
  UPDATE `data_change_counter` SET `value` = `value` + 1 WHERE `id` = 1;
END;
