CREATE TABLE IF NOT EXISTS `calendar_holiday_sync_metadata` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`user_id` text NOT NULL,
	`country_code` text NOT NULL,
	`last_synced_at` integer,
	`next_sync_at` integer,
	`created_at` integer NOT NULL,
	`updated_at` integer,
	FOREIGN KEY (`user_id`) REFERENCES `users`(`id`) ON UPDATE no action ON DELETE cascade
);
--> statement-breakpoint
CREATE UNIQUE INDEX IF NOT EXISTS `calendar_holiday_sync_metadata_user_country_idx` ON `calendar_holiday_sync_metadata` (`user_id`, `country_code`);
--> statement-breakpoint
CREATE TABLE IF NOT EXISTS `calendar_holidays` (
	`id` text PRIMARY KEY DEFAULT (lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)))) NOT NULL,
	`date` integer NOT NULL,
	`name` text NOT NULL,
	`country_code` text NOT NULL,
	`is_public_holiday` integer DEFAULT true NOT NULL,
	`created_at` integer NOT NULL,
	`updated_at` integer
);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `calendar_holidays_country_idx` ON `calendar_holidays` (`country_code`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `calendar_holidays_date_range_idx` ON `calendar_holidays` (`date`);
--> statement-breakpoint
CREATE UNIQUE INDEX IF NOT EXISTS `calendar_holidays_date_country_name_idx` ON `calendar_holidays` (`date`, `country_code`, `name`);
--> statement-breakpoint
ALTER TABLE `calendar_appointments` ADD `external_event_id` text;
--> statement-breakpoint
ALTER TABLE `calendar_appointments` ADD `external_exception_dates` text;
