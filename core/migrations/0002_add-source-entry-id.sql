ALTER TABLE `service_main_catalog` ADD `source_entry_id` text;
--> statement-breakpoint
ALTER TABLE `service_additional_catalog` ADD `source_entry_id` text;
--> statement-breakpoint
UPDATE `service_main_catalog` SET `source_entry_id` = `source_code` WHERE `source_code` IS NOT NULL AND `source_entry_id` IS NULL;
--> statement-breakpoint
UPDATE `service_additional_catalog` SET `source_entry_id` = `source_code` WHERE `source_code` IS NOT NULL AND `source_entry_id` IS NULL;
